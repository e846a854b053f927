// Shared by the channel routing tests: a hand-built network of trapezoid
// links in a small grid state, every array the router reads made, the links
// joined as the channel reader joins them.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "model/core/allocators.h"
#include "model/core/model_state.h"
#include "soil_test_support.h"

namespace routing_testing {

struct link_shape {
    int nodes = 10;        // computational nodes (nx1)
    double dx = 100.0;     // m
    double bottom = 5.0;   // m
    double side = 2.0;     // horizontal per vertical
    double n = 0.03;       // Manning n
    double slope = 0.001;  // bed slope
    int downstream = 0;    // 0 for the outlet link
};

// Links in the order given (the last is the outlet); bed elevations fall along
// each link from the end of its downstream link upwards.
inline std::unique_ptr<zorva::model_state> network(const std::vector<link_shape>& links, int rows = 3, int cols = 3) {
    auto s = soil_testing::grid_state(rows, cols);
    const int nl = static_cast<int>(links.size());
    int nodes = 2;
    for (const link_shape& k : links) nodes = k.nodes > nodes ? k.nodes : nodes;
    s->channel.nlinks = nl;
    s->channel.link_dim = nl + 1;
    s->channel.node_dim = nodes + 1;
    s->channel.chan_explic = 1;
    s->run.options.max_courant_number = 0.2;
    s->run.quiet = 1;
    for (auto* a : {&s->channel.nx1, &s->channel.nx1_og, &s->channel.link_type, &s->channel.link_type_og,
                    &s->channel.link_ref, &s->channel.nuslinks, &s->channel.dslink, &s->channel.link_lake})
        zorva::alloc_1d_int(s->channel.link_dim, *a);
    zorva::alloc_1d_double(s->channel.link_dim, s->channel.link_dx);
    zorva::alloc_1d_double(s->channel.link_dim, s->channel.inv_mannings_n);
    for (auto* a : {&s->channel.yp, &s->channel.bel, &s->channel.chan_depth, &s->channel.area, &s->channel.qp,
                    &s->channel.conv, &s->channel.topw, &s->channel.qlat, &s->channel.bottom, &s->channel.sslope,
                    &s->channel.bankfull_dep, &s->channel.qp_vol, &s->channel.qriv, &s->channel.pct_flooded})
        *a = zorva::alloc_2d_double(s->channel.node_dim, s->channel.link_dim, false);
    s->channel.uslinks = zorva::alloc_2d_int(s->channel.link_dim, 4);
    s->channel.table_num = zorva::alloc_2d_int(s->channel.node_dim, s->channel.link_dim);
    s->channel.link_structs.assign(static_cast<std::size_t>(s->channel.link_dim + 1), {});
    for (auto* a : {&s->overland.ov_depth, &s->grid.elevation, &s->groundwater.stream_gw_work})
        zorva::alloc_1d_double(s->grid.ncells, *a);
    zorva::alloc_1d_int(s->grid.ncells, s->channel.lake_cell);
    zorva::alloc_1d_int(s->grid.ncells, s->channel.lake_cell_flag);
    for (int l = 1; l <= nl; ++l) {
        const link_shape& k = links[static_cast<std::size_t>(l - 1)];
        s->channel.nx1[l] = s->channel.nx1_og[l] = k.nodes;
        s->channel.link_type[l] = s->channel.link_type_og[l] = 1;
        s->channel.link_ref[l] = l;
        s->channel.dslink[l] = k.downstream;
        s->channel.link_dx[l] = k.dx;
        s->channel.inv_mannings_n[l] = 1.0 / k.n;
        for (int j = 1; j <= k.nodes; ++j) {
            s->channel.bottom[j][l] = k.bottom;
            s->channel.sslope[j][l] = k.side;
            s->channel.bankfull_dep[j][l] = 100.0;
        }
        if (k.downstream > 0) {
            const int d = k.downstream;
            s->channel.uslinks[d][++s->channel.nuslinks[d]] = l;
        }
    }
    // Beds: from 10 m at the outlet's last node upwards, link by link towards the sources.
    for (int l = nl; l >= 1; --l) {
        const link_shape& k = links[static_cast<std::size_t>(l - 1)];
        double base = 10.0;
        if (k.downstream > 0) {
            const int d = k.downstream;
            base = s->channel.bel[1][d] + (0.5 * (k.dx + s->channel.link_dx[d]) + (k.nodes - 1) * k.dx) * k.slope;
        } else {
            base = 10.0 + (k.nodes - 1) * k.dx * k.slope;
        }
        for (int j = 1; j <= k.nodes; ++j) {
            s->channel.bel[j][l] = base - (j - 1) * k.dx * k.slope;
            s->channel.yp[j][l] = s->channel.bel[j][l];
        }
    }
    return s;
}

// Sets a uniform depth everywhere and the areas from it.
inline void fill_depth(zorva::model_state& s, double depth) {
    for (int l = 1; l <= s.channel.nlinks; ++l)
        for (int j = 1; j <= s.channel.nx1[l]; ++j) s.channel.yp[j][l] = s.channel.bel[j][l] + depth;
}

inline double channel_volume(const zorva::model_state& s) {
    double v = 0.0;
    for (int l = 1; l <= s.channel.nlinks; ++l)
        for (int j = 1; j <= s.channel.nx1[l]; ++j) v += s.channel.area[j][l] * s.channel.link_dx[l];
    return v;
}

}  // namespace routing_testing
