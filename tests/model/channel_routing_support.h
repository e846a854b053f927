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
    s->nlinks = nl;
    s->link_dim = nl + 1;
    s->node_dim = nodes + 1;
    s->chan_explic = 1;
    s->options.max_courant_number = 0.2;
    s->quiet = 1;
    for (auto* a : {&s->nx1, &s->nx1_og, &s->link_type, &s->link_type_og, &s->link_ref, &s->nuslinks, &s->dslink,
                    &s->link_lake})
        zorva::alloc_1d_int(s->link_dim, *a);
    zorva::alloc_1d_double(s->link_dim, s->link_dx);
    zorva::alloc_1d_double(s->link_dim, s->inv_mannings_n);
    for (auto* a : {&s->yp, &s->bel, &s->chan_depth, &s->area, &s->qp, &s->conv, &s->topw, &s->qlat, &s->bottom,
                    &s->sslope, &s->bankfull_dep, &s->qp_vol, &s->qriv, &s->pct_flooded})
        *a = zorva::alloc_2d_double(s->node_dim, s->link_dim, false);
    s->uslinks = zorva::alloc_2d_int(s->link_dim, 4);
    s->table_num = zorva::alloc_2d_int(s->node_dim, s->link_dim);
    s->link_structs.assign(static_cast<std::size_t>(s->link_dim + 1), {});
    for (auto* a : {&s->ov_depth, &s->elevation, &s->stream_gw_work}) zorva::alloc_1d_double(s->ncells, *a);
    zorva::alloc_1d_int(s->ncells, s->lake_cell);
    zorva::alloc_1d_int(s->ncells, s->lake_cell_flag);
    for (int l = 1; l <= nl; ++l) {
        const link_shape& k = links[static_cast<std::size_t>(l - 1)];
        s->nx1[l] = s->nx1_og[l] = k.nodes;
        s->link_type[l] = s->link_type_og[l] = 1;
        s->link_ref[l] = l;
        s->dslink[l] = k.downstream;
        s->link_dx[l] = k.dx;
        s->inv_mannings_n[l] = 1.0 / k.n;
        for (int j = 1; j <= k.nodes; ++j) {
            s->bottom[j][l] = k.bottom;
            s->sslope[j][l] = k.side;
            s->bankfull_dep[j][l] = 100.0;
        }
        if (k.downstream > 0) {
            const int d = k.downstream;
            s->uslinks[d][++s->nuslinks[d]] = l;
        }
    }
    // Beds: from 10 m at the outlet's last node upwards, link by link towards the sources.
    for (int l = nl; l >= 1; --l) {
        const link_shape& k = links[static_cast<std::size_t>(l - 1)];
        double base = 10.0;
        if (k.downstream > 0) {
            const int d = k.downstream;
            base = s->bel[1][d] + (0.5 * (k.dx + s->link_dx[d]) + (k.nodes - 1) * k.dx) * k.slope;
        } else {
            base = 10.0 + (k.nodes - 1) * k.dx * k.slope;
        }
        for (int j = 1; j <= k.nodes; ++j) {
            s->bel[j][l] = base - (j - 1) * k.dx * k.slope;
            s->yp[j][l] = s->bel[j][l];
        }
    }
    return s;
}

// Sets a uniform depth everywhere and the areas from it.
inline void fill_depth(zorva::model_state& s, double depth) {
    for (int l = 1; l <= s.nlinks; ++l)
        for (int j = 1; j <= s.nx1[l]; ++j) s.yp[j][l] = s.bel[j][l] + depth;
}

inline double channel_volume(const zorva::model_state& s) {
    double v = 0.0;
    for (int l = 1; l <= s.nlinks; ++l)
        for (int j = 1; j <= s.nx1[l]; ++j) v += s.area[j][l] * s.link_dx[l];
    return v;
}

}  // namespace routing_testing
