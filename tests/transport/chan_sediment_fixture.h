// A small network of erodible trapezoid links with the channel sediment
// arrays made as the channel set-up makes them: three size classes (sand,
// silt, clay), a full erodible layer of bed sand at every node, water of a
// given depth and discharge.
#pragma once

#include <memory>
#include <vector>

#include "model/core/allocators.h"
#include "model/core/model_state.h"
#include "model/run/sediment_args.h"
#include "model/transport/channel_transport.h"
#include "tests/model/channel_routing_support.h"

namespace chan_sediment_testing {

constexpr double porosity = 0.4;
constexpr double max_eros = 0.1;
constexpr double bottom = 4.0;
constexpr double side = 1.5;
constexpr double cell = 100.0;  // grid size and node spacing
constexpr int sand = 1, silt = 2, clay = 3;

// Bed sand of a node with a full erodible layer.
constexpr double full_layer = (1.0 - porosity) * max_eros * bottom * cell;

// The channel sediment arrays of a network, its links made erodible
// trapezoids with a full erodible layer of bed sand at every node.
inline void add_sediment(zorva::model_state& s) {
    s.grid.gridsize = cell;
    s.transport.sed_porosity_value = porosity;
    s.channel.max_eros = zorva::alloc_2d_double(s.channel.node_dim, s.channel.link_dim, false);
    s.channel.con_vect = zorva::alloc_2d_int(s.channel.node_dim, s.channel.link_dim);
    s.transport.ch_sand_vol = zorva::alloc_3d_double(s.channel.node_dim, s.channel.link_dim, 1);
    s.transport.ch_wash_vol = zorva::alloc_3d_double(s.channel.node_dim, s.channel.link_dim, 2);
    s.transport.qlat_tot_sed = zorva::alloc_3d_double(s.channel.node_dim, s.channel.link_dim, 3);
    zorva::transport_state& t = s.transport;
    t.sed_options.nsed_classes = 3;
    t.sed_options.water_kin_viscosity = 1.0e-6;
    t.nsand_classes = 1;
    t.nwash_classes = 2;
    t.sand_threshold = 0.2;
    t.chan_sed_routing = 1;
    t.qlat_sed = zorva::alloc_3d_double(s.channel.node_dim, s.channel.link_dim, 3);
    t.new_bel = zorva::alloc_2d_double(s.channel.node_dim, s.channel.link_dim, false);
    t.outlet_sand_rate.assign_zero(2);
    t.outlet_wash_rate.assign_zero(2);
    t.sediments.class_order.assign_zero(3);
    t.sediments.class_order[1] = silt;
    t.sediments.class_order[2] = clay;
    t.sediments.class_order[3] = sand;
    t.sediments.class_diameter.assign_zero(3);
    t.sediments.class_diameter[sand] = 0.5;
    t.sediments.class_diameter[silt] = 0.02;
    t.sediments.class_diameter[clay] = 0.001;
    for (int l = 1; l <= s.channel.nlinks; ++l) {
        s.channel.link_type[l] = s.channel.link_type_og[l] = 30;
        for (int n = 1; n <= s.channel.nx1[l]; ++n) {
            s.channel.max_eros[n][l] = max_eros;
            s.transport.ch_sand_vol[n][l][0] = full_layer;
            s.channel.con_vect[n][l] = 1;
        }
    }
}

// `links` links of `nodes` nodes in a chain (link l drains into l + 1, the
// last is the outlet), depth 0.5 m and discharge 2 m3/s everywhere.
inline std::unique_ptr<zorva::model_state> network(int links = 2, int nodes = 4) {
    std::vector<routing_testing::link_shape> shapes;
    for (int l = 1; l <= links; ++l)
        shapes.push_back({nodes, cell, bottom, side, 0.035, 0.002, l < links ? l + 1 : 0});
    auto s = routing_testing::network(shapes);
    add_sediment(*s);
    for (int l = 1; l <= links; ++l)
        for (int n = 1; n <= nodes; ++n) {
            s->channel.yp[n][l] = s->channel.bel[n][l] + 0.5;
            s->channel.qp[n][l] = 2.0;
        }
    return s;
}

// Sum over every node of the network of entry c of a sediment table.
inline double total(const zorva::model_state& s, const zorva::array3d<double>& table, int c) {
    double v = 0.0;
    for (int l = 1; l <= s.channel.nlinks; ++l)
        for (int n = 1; n <= s.channel.nx1[l]; ++n) v += table[n][l][c];
    return v;
}

// One channel sediment step of dt seconds through the entry point, its args
// filled as the channel step fills them.
inline void step(zorva::model_state& s, double dt) {
    zorva::chan_sediment_transport(s, zorva::chan_sediment_args_for(s, dt));
}

}  // namespace chan_sediment_testing
