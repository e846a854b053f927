// A small channel network for the water-quality kernels: links of equal
// node count and length in the order given, each flowing into the next one
// named, with steady water. It owns every array and hands out the views.
#pragma once

#include <array>
#include <vector>

#include "model/transport/chan_wq_kernels.h"

namespace chan_wq_testing {

using namespace zorva::chan_wq;

// A [node][link] table with its row pointers.
struct node_link_table {
    // Row 0 and column 0 are padding, because nodes and links count from 1; each dimension is
    // therefore one longer than its count.
    std::vector<std::vector<double>> rows;
    std::vector<const double*> ptrs;
    // The pointers are collected only after the rows have their final size, since a later resize
    // would leave them dangling. Calling it again zeroes the table and rebuilds them.
    void size(int nodes, int links) {
        rows.assign(static_cast<std::size_t>(nodes) + 1, std::vector<double>(static_cast<std::size_t>(links) + 1));
        ptrs.clear();
        for (auto& r : rows) ptrs.push_back(r.data());
    }
    double& at(int node, int link) { return rows[static_cast<std::size_t>(node)][static_cast<std::size_t>(link)]; }
    const double* const* table() const { return ptrs.data(); }
};

// Links, nodes and lakes count from 1 and entry 0 is unused. The views point into this object, so
// it must outlive them and keep its arrays at their size.
struct channel_net {
    int nlinks = 0, nodes = 0, node_dim = 0, nlakes = 0;
    std::vector<int> nx1, type, nus, ds, lake_of;
    std::vector<std::vector<int>> us;
    std::vector<const int*> us_ptrs;
    std::vector<double> dx;
    node_link_table area, area_old, qp_vol;
    // Entries 0, 1 and 2 are reached through conc, mass and disp. The order of all twenty is the
    // order in which nodes_view hands them over.
    std::array<std::vector<double>, 20> node_work;
    std::vector<double> lake_volume, lake_volume_old, lake_work_volume, lake_conc, lake_mass, lake_source, lake_in,
        lake_out;
    double lake_in_total = 0.0, lake_out_total = 0.0;

    // Links 1..types.size() of n nodes each, dx metres apart; link j flows into downstream[j - 1] (0: outlet).
    channel_net(std::vector<int> types, std::vector<int> downstream, int n, double node_dx, int lakes = 0)
        : nlinks(static_cast<int>(types.size())), nodes(n), node_dim(n + 1), nlakes(lakes) {
        const auto links = static_cast<std::size_t>(nlinks) + 1;
        nx1.assign(links, n);
        type.assign(links, 0);
        nus.assign(links, 0);
        ds.assign(links, 0);
        lake_of.assign(links, 0);
        us.assign(links, std::vector<int>(links + 1, 0));
        dx.assign(links, node_dx);
        for (int j = 1; j <= nlinks; ++j) {
            type[static_cast<std::size_t>(j)] = types[static_cast<std::size_t>(j - 1)];
            const int d = downstream[static_cast<std::size_t>(j - 1)];
            ds[static_cast<std::size_t>(j)] = d;
            // The count is raised before it is used as the slot, so upstream links fill positions
            // 1 to nus[d] in rising link number. An outlet has d = 0 and is entered nowhere.
            if (d > 0)
                us[static_cast<std::size_t>(d)][static_cast<std::size_t>(++nus[static_cast<std::size_t>(d)])] = j;
        }
        for (auto& u : us) us_ptrs.push_back(u.data());
        for (auto* t : {&area, &area_old, &qp_vol}) t->size(n, nlinks);
        // The highest key is nlinks * node_dim + nodes, which fits: with 2 links of 50 nodes it is
        // 2 * 51 + 50 = 152, and the array has 154 entries.
        for (auto& w : node_work) w.assign(static_cast<std::size_t>(node_dim * (nlinks + 1)) + 1, 0.0);
        const auto lake_size = static_cast<std::size_t>(lakes) + 1;
        for (auto* a : {&lake_volume, &lake_volume_old, &lake_work_volume, &lake_conc, &lake_mass, &lake_source,
                        &lake_in, &lake_out})
            a->assign(lake_size, 0.0);
    }

    // Flat index into the node arrays, link by link; the kernels get node_dim as the stride, so
    // both must use the same layout.
    int key(int node, int link) const { return link * node_dim + node; }
    double& conc(int node, int link) { return node_work[0][static_cast<std::size_t>(key(node, link))]; }
    double& mass(int node, int link) { return node_work[1][static_cast<std::size_t>(key(node, link))]; }
    double& disp(int node, int link) { return node_work[2][static_cast<std::size_t>(key(node, link))]; }

    // Steady water: flow area a at every node of the routed links, passing
    // q m3/s over an interval of D seconds.
    void steady(double a, double q, double D) {
        // Lake and structure links are passed over and keep zero area and flow; a test that sends
        // water through a structure sets its qp_vol itself.
        for (int j = 1; j <= nlinks; ++j) {
            if (!zorva::constituent_link(type[static_cast<std::size_t>(j)])) continue;
            for (int i = 1; i <= nodes; ++i) {
                area.at(i, j) = area_old.at(i, j) = a;
                // The table holds the volume passed in the interval, not a rate: 0.2 m3/s over 60
                // s gives 12 m3. The D given here should match the one given to route.
                qp_vol.at(i, j) = q * D;
            }
        }
    }

    // Concentration c at node i of link j, with the mass of that concentration.
    void put(int i, int j, double c) {
        // The old area must be set first, or the mass comes out as zero. With 2 m2 and 10 m, 20
        // g/m3 gives 400 g.
        conc(i, j) = c;
        mass(i, j) = c * area_old.at(i, j) * dx[static_cast<std::size_t>(j)];
    }

    // Mass in lakes is not included, so a balance over a network with lakes has to add lake_mass.
    double node_mass() {
        double m = 0.0;
        for (int j = 1; j <= nlinks; ++j)
            if (zorva::constituent_link(type[static_cast<std::size_t>(j)]))
                for (int i = 1; i <= nodes; ++i) m += mass(i, j);
        return m;
    }

    wq_network network() const {
        wq_network n;
        n.nlinks = nlinks;
        n.node_dim = node_dim;
        n.nx1 = nx1.data();
        n.link_type = type.data();
        n.uslinks = us_ptrs.data();
        n.nuslinks = nus.data();
        n.dslink = ds.data();
        n.link_lake = lake_of.data();
        n.link_dx = dx.data();
        n.area = area.table();
        n.area_old = area_old.table();
        n.qp_vol = qp_vol.table();
        return n;
    }

    wq_nodes nodes_view() {
        auto p = [this](int i) { return node_work[static_cast<std::size_t>(i)].data(); };
        // The braces fill wq_nodes by position, so the order here must follow the order of its
        // members.
        return {p(0),  p(1),  p(2),  p(3),  p(4),  p(5),  p(6),  p(7),  p(8),
                p(9),  p(10), p(11), p(12), p(13), p(14), p(15), p(16), p(17), p(18), p(19)};
    }

    wq_lakes lakes_view() {
        wq_lakes l;
        l.on = nlakes > 0;
        l.nlakes = nlakes;
        l.volume = lake_volume.data();
        l.volume_old = lake_volume_old.data();
        l.volume_adt = lake_work_volume.data();
        l.conc = lake_conc.data();
        l.mass = lake_mass.data();
        l.source_rate = lake_source.data();
        l.chan_inflow_mass = lake_in.data();
        l.chan_outflow_mass = lake_out.data();
        l.inflow_total = &lake_in_total;
        l.outflow_total = &lake_out_total;
        return l;
    }

    // The views are built afresh for each call but point at the same arrays, so repeated calls
    // carry the state on from one interval to the next.
    wq_route_stats route(double D) { return chan_wq_route(network(), nodes_view(), lakes_view(), D); }
};

}  // namespace chan_wq_testing
