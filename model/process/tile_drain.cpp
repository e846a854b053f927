// Seepage from the water table into the drain pipes that lie under grid
// cells, for the next pipe-network interval.
#include "model/process/superlink_view.h"

namespace zorva {

namespace {

constexpr double seep_threshold = 1e-4;  // m of head before a drain takes water
constexpr double pi = 3.14159;

// Water surface in the pipe at node k of superlink l (m).
double pipe_surface(const pipe_view& v, int k, int l) { return v.slink_node_Zinv[k][l] + v.slink_node_depth[k][l]; }

bool any_head_difference(const pipe_view& v, const drain_view& d) {
    for (int c = 1; c <= d.npipe_cells; ++c)
        for (int p = 1; p <= d.cell_npipes[c]; ++p)
            if (d.water_table[d.gpi_gnum[c][p]] != pipe_surface(v, d.gpi_node[c][p], d.gpi_link[c][p])) return true;
    return false;
}

}  // namespace

int tile_drain_kernel(const pipe_view& v, const drain_view& d) {
    for (int j = 1; j <= v.nsuperjunctions; ++j) v.sjunc_inflow[j] = 0.0;
    for (int l = 1; l <= v.nsuperlinks; ++l)
        for (int k = 1; k <= v.superlink_nodes[l]; ++k) v.Q_node[k][l] = 0.0;
    if (d.npipe_cells < 1 || !any_head_difference(v, d)) return 0;
    for (int c = 1; c <= d.npipe_cells; ++c) {
        for (int p = 1; p <= d.cell_npipes[c]; ++p) {
            const int l = d.gpi_link[c][p], k = d.gpi_node[c][p], g = d.gpi_gnum[c][p];
            const double head = d.water_table[g] - pipe_surface(v, k, l);
            if (head <= seep_threshold) continue;
            const double q = d.gpi_pct[c][p] * head *
                             (pi * v.diameter[k][l] * d.superlink_pipe_conductivity[k][l] / 1000.0) * v.dx[k][l];
            d.superlink_tile_flow[k][l] += q;
            d.tile_flow_rate[g] += q;
        }
    }
    return 1;
}

}  // namespace zorva
