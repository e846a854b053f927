// Shared by the channel lake, list, weight, constituent and section-table
// tests: a hand-built network of straight links in a small grid state.
#pragma once

#include <memory>

#include "model/core/allocators.h"
#include "model/core/model_state.h"
#include "soil_test_support.h"

namespace channel_testing {

// `nlinks` links of `nodes` given nodes each (nx1 = nodes - 1), 1 m node
// spacing, Manning n 0.05, in a rows x cols grid of 10 m cells.
inline std::unique_ptr<zorva::model_state> network_state(int nlinks, int nodes, int rows = 3, int cols = 3) {
    auto s = soil_testing::grid_state(rows, cols);
    s->channel.nlinks = nlinks;
    s->channel.node_dim = nodes + 1;
    s->channel.link_dim = nlinks + 1;
    for (auto* a : {&s->channel.nx1, &s->channel.link_type, &s->channel.link_nodes, &s->channel.break_erode_index,
                    &s->channel.link_lake})
        zorva::alloc_1d_int(s->channel.link_dim, *a);
    zorva::alloc_1d_double(s->channel.link_dim, s->channel.link_dx);
    zorva::alloc_1d_double(s->channel.link_dim, s->channel.inv_mannings_n);
    for (auto* a : {&s->channel.yp, &s->channel.qp, &s->channel.bel})
        *a = zorva::alloc_2d_double(s->channel.node_dim, s->channel.link_dim, false);
    s->channel.table_num = zorva::alloc_2d_int(s->channel.node_dim, s->channel.link_dim);
    for (int l = 1; l <= nlinks; ++l) {
        s->channel.link_type[l] = 1;
        s->channel.link_nodes[l] = nodes;
        s->channel.nx1[l] = nodes - 1;
        s->channel.link_dx[l] = 1.0;
        s->channel.inv_mannings_n[l] = 20.0;
    }
    return s;
}

// Depth tables: `ntables` columns of `rows` rows, with the mesh columns.
inline void make_tables(zorva::model_state& s, int ntables, int rows) {
    s.channel.nxsec_tables = ntables;
    s.channel.max_num_interp = rows;
    for (auto* a : {&s.channel.xarea, &s.channel.xtw, &s.channel.xp, &s.channel.xk, &s.channel.xi1, &s.channel.xdkda})
        *a = zorva::alloc_2d_double(rows, ntables, false);
    zorva::alloc_1d_int(ntables, s.channel.table_npts);
    zorva::alloc_1d_int(ntables, s.channel.table_npairs);
    zorva::alloc_1d_double(ntables, s.channel.table_dy);
}

}  // namespace channel_testing
