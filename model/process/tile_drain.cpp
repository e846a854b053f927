// Seepage from the water table into the drain pipes that lie under grid
// cells, for the next pipe-network interval.
#include "model/core/model_state.h"
#include "model/process/pipe_network.h"

namespace zorva {

namespace {

constexpr double seep_threshold = 1e-4;  // m of head before a drain takes water
constexpr double pi = 3.14159;

// Water surface in the pipe at node k of superlink l (m).
double pipe_surface(const model_state& s, int k, int l) { return s.slink_node_Zinv[k][l] + s.slink_node_depth[k][l]; }

bool any_head_difference(const model_state& s) {
    for (int c = 1; c <= s.npipe_cells; ++c)
        for (int p = 1; p <= s.cell_npipes[c]; ++p)
            if (s.water_table[s.gpi_gnum[c][p]] != pipe_surface(s, s.gpi_node[c][p], s.gpi_link[c][p])) return true;
    return false;
}

}  // namespace

int tile_drain_inflow(model_state& state) {
    model_state& s = state;
    for (int j = 1; j <= s.nsuperjunctions; ++j) s.sjunc_inflow[j] = 0.0;
    for (int l = 1; l <= s.nsuperlinks; ++l)
        for (int k = 1; k <= s.superlink_nodes[l]; ++k) s.Q_node[k][l] = 0.0;
    if (s.npipe_cells < 1 || !any_head_difference(s)) return 0;
    for (int c = 1; c <= s.npipe_cells; ++c) {
        for (int p = 1; p <= s.cell_npipes[c]; ++p) {
            const int l = s.gpi_link[c][p], k = s.gpi_node[c][p], g = s.gpi_gnum[c][p];
            const double head = s.water_table[g] - pipe_surface(s, k, l);
            if (head <= seep_threshold) continue;
            const double q = s.gpi_pct[c][p] * head * (pi * s.diameter[k][l] * s.superlink_pipe_conductivity[k][l] / 1000.0) *
                             s.dx[k][l];
            s.superlink_tile_flow[k][l] += q;
            s.tile_flow_rate[g] += q;
        }
    }
    return 1;
}

}  // namespace zorva
