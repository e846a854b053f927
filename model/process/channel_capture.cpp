// Capture of stream nodes by rising channel-network lakes and their release
// when the lakes fall, at the start of every routing call with lakes on. A
// captured node's water and constituent mass join the lake that took it, and
// a released node takes its water back from that same lake.
#include "common/print_format.h"
#include "model/core/link_kinds.h"
#include "model/process/channel_kernels.h"
#include "model/process/channel_route_kernels.h"
#include "model/process/channel_section.h"
#include "model/process/channel_work.h"

namespace zorva {

namespace {

constexpr double flooded_low = 0.999;
constexpr double flooded_high = 1.001;
constexpr double dry_fraction = 1e-16;
constexpr double release_depth = 0.01;  // m, when the lake or the node above lies below the bed

// Links without nodes a lake can take (a taken link keeps its nodes' fractions).
bool storage_or_structure(int type) { return type == link_code::lake || type == link_code::structure; }

void rebuild_flooded_fractions(const channel_view& s) {
    for (int l = 1; l <= s.nlinks; ++l) {
        if (storage_or_structure(s.link_type[l])) continue;
        for (int j = 1; j <= s.nx1_og[l]; ++j) s.pct_flooded[j][l] = 0.0;
    }
    for (int c = 1; c <= s.nstream_cells; ++c) {
        for (int k = 1; k <= s.stream_cell_nnodes[c]; ++k) {
            const int l = s.gst_link[c][k];
            const int j = s.gst_node[c][k];
            if (storage_or_structure(s.link_type[l]) || s.lake_cell[s.gst_gnum[c][k]] <= 0) continue;
            s.pct_flooded[j][l] += s.gst_pct[c][k];
            if (s.pct_flooded[j][l] > flooded_high)
                rt::print("Problem with the stream capturing routine, verify channel setup [%d][%d]:%.10lf\n", j, l,
                          s.pct_flooded[j][l]);
        }
    }
}

bool downstream_taken(const channel_view& s, const channel_work& w, int link) {
    const int d = s.dslink[link];
    if (d < 1) return false;
    const int type = s.link_type[d];
    return lake_link(type) || w.status_node[1][d] == 1;
}

void capture_node(const channel_view& s, channel_work& w, int link, int j, double dt) {
    const int d = s.dslink[link];
    const int lake = s.link_lake[d];
    w.status_node[j][link] = 1;
    w.capture_lake[j][link] = lake;
    // The lateral inflow already moved out of the cells for this interval
    // goes with the node's water: a node no longer routed would drop it.
    const double v = (s.area[j][link] + s.qlat[j][link] * dt) * s.link_dx[link];
    s.qlat[j][link] = 0.0;
    s.lake_volume[lake] += v;
    s.lake_inflow_event[lake] += v;
    if (s.chan_con_trans) {
        const int f = s.node_dim * link + j;
        for (int c = 1; c <= s.nconstituents; ++c) {
            s.lake_chan_exchange_mass[c][lake] += s.chan_node_mass[c][f];
            s.chan_node_mass[c][f] = 0.0;
            s.chan_node_conc[c][f] = 0.0;
        }
    }
    s.area[j][link] = s.qp[j][link] = s.yp[j][link] = s.chan_depth[j][link] = 0.0;
    --s.nx1[link];
    rt::print("node taken: [%d][%d] lake_elev: %7.2lf, dslink:%d nx: %d\n", j, link, s.lake_elev[lake], d, s.nx1[link]);
    if (s.nx1[link] > 0) return;
    rt::print("***ZORVA  has overtaken link: %d***\n", link);
    s.link_type[link] = link_code::lake_taken;
    s.link_lake[link] = lake;
}

void capture_nodes(const channel_view& s, channel_work& w, double dt) {
    for (int l = s.nlinks - 1; l >= 1; --l) {
        if (!routable_link(s.link_type[l]) || s.nx1[l] < 1) continue;
        for (int j = s.nx1[l]; j >= 1; --j) {
            const double f = s.pct_flooded[j][l];
            if (!(f > flooded_low && f < flooded_high) || w.status_node[j][l] != 0) continue;
            const bool taken = j == s.nx1[l] ? downstream_taken(s, w, l) : w.status_node[j + 1][l] == 1;
            if (taken) capture_node(s, w, l, j, dt);
        }
    }
}

// Depth of a released node: the lake's level over its bed, else the water
// surface of the node above, else a small depth.
double release_node_depth(const channel_view& s, int link, int j, double lake_elev) {
    double depth = lake_elev - s.bel[j][link];
    if (depth >= 0.0) return depth;
    if (j == 1) return release_depth;
    depth = s.yp[j - 1][link] - s.bel[j][link];
    return depth < 0.0 ? release_depth : depth;
}

bool release_node(const channel_view& s, channel_work& w, int link, int j) {
    const int lake = w.capture_lake[j][link];
    w.status_node[j][link] = 0;
    w.capture_lake[j][link] = 0;
    if (s.nx1[link] < s.nx1_og[link]) {
        ++s.nx1[link];
        if (s.nx1[link] == 1) {
            s.link_lake[link] = 0;
            s.link_type[link] = s.link_type_og[link];
        }
    }
    const double depth = release_node_depth(s, link, j, s.lake_elev[lake]);
    s.chan_depth[j][link] = depth;
    s.yp[j][link] = depth + s.bel[j][link];
    if (!areas_from_depths(s, s.area)) return false;
    const int n = s.nx1[link];
    const double v = s.area[n][link] * s.link_dx[link];
    s.lake_volume[lake] -= v;
    s.lake_outflow_event[lake] += v;
    if (s.chan_con_trans) {
        const int f = s.node_dim * link + j;
        for (int c = 1; c <= s.nconstituents; ++c) {
            s.chan_node_conc[c][f] = s.lake_conc[c][lake];
            s.chan_node_mass[c][f] = s.lake_conc[c][lake] * v;
            s.lake_chan_exchange_mass[c][lake] -= s.chan_node_mass[c][f];
        }
    }
    const int d = s.dslink[link];
    const double downstream_level = d >= 1 ? s.lake_elev[s.link_lake[d]] : 0.0;
    rt::print("node released:[%d][%d], elev:%.1lf, depth:%.3lf, lakeelev:%.1lf, dslink:%d,nx: %d, nx1_og: %d\n", n,
              link, s.bel[n][link], s.chan_depth[n][link], downstream_level, d, n, s.nx1_og[link]);
    return true;
}

bool release_nodes(const channel_view& s, channel_work& w) {
    for (int l = 1; l <= s.nlinks - 1; ++l) {
        const int type = s.link_type[l];
        if (storage_or_structure(type) || (type == link_code::lake_taken && s.pct_flooded[1][l] > dry_fraction))
            continue;
        for (int j = s.nx1[l] + 1; j <= s.nx1_og[l]; ++j) {
            if (w.status_node[j][l] != 1 || s.pct_flooded[j][l] != 0.0) continue;
            if (j > 1 && w.status_node[j - 1][l] == 1) continue;
            if (!release_node(s, w, l, j)) return false;
        }
    }
    return true;
}

}  // namespace

bool capture_release_nodes(const channel_view& s, channel_work& w, double dt) {
    if (s.chan_con_trans && s.lake_volume_start)
        for (int lake = 1; lake <= s.nlakes; ++lake) s.lake_volume_start[lake] = s.lake_volume[lake];
    rebuild_flooded_fractions(s);
    capture_nodes(s, w, dt);
    return release_nodes(s, w);
}

}  // namespace zorva
