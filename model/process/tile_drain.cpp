// Seepage from the water table into the drain pipes that lie under grid
// cells, for the next pipe-network interval.
#include <algorithm>

#include "model/process/superlink_view.h"

namespace zorva {

namespace {

constexpr double seep_threshold = 1e-4;  // m of head before a drain takes water
constexpr double pi = 3.14159;
constexpr double least_thickness = 0.001;  // m of aquifer a drain leaves, as the groundwater solver does

// Water surface in the pipe at node k of superlink l (m).
double pipe_surface(const pipe_view& v, int k, int l) { return v.slink_node_Zinv[k][l] + v.slink_node_depth[k][l]; }

bool any_head_difference(const pipe_view& v, const drain_view& d) {
    for (int c = 1; c <= d.npipe_cells; ++c)
        for (int p = 1; p <= d.cell_npipes[c]; ++p)
            if (d.water_table[d.gpi_gnum[c][p]] != pipe_surface(v, d.gpi_node[c][p], d.gpi_link[c][p])) return true;
    return false;
}

// Inflow of pipe p of pipe cell c (m3/s); 0 below the seepage threshold.
double pipe_inflow(const pipe_view& v, const drain_view& d, int c, int p) {
    const int l = d.gpi_link[c][p], k = d.gpi_node[c][p], g = d.gpi_gnum[c][p];
    const double head = d.water_table[g] - pipe_surface(v, k, l);
    if (head <= seep_threshold) return 0.0;
    return d.gpi_pct[c][p] * head * (pi * v.diameter[k][l] * d.superlink_pipe_conductivity[k][l] / 1000.0) *
           v.dx[k][l];
}

// The most drain water cell g can give per second over the coming interval.
double cell_rate_cap(const drain_view& d, int g) {
    const double held = (d.water_table[g] - d.aquifer_bottom[g] - least_thickness) * d.storage[g] * d.cell_area;
    const double room = held - d.pending[g];
    return room > 0.0 && d.interval > 0.0 ? room / d.interval : 0.0;
}

// Share of its drains' inflow that cell g can give (1 without an aquifer);
// `wanted` is what they would take (m3/s).
double cell_share(const drain_view& d, int g, double wanted) {
    if (!d.aquifer_bottom || !(wanted > 0.0)) return 1.0;
    const double cap = cell_rate_cap(d, g);
    return wanted > cap ? cap / wanted : 1.0;
}

}  // namespace

int tile_drain_kernel(const pipe_view& v, const drain_view& d) {
    for (int j = 1; j <= v.nsuperjunctions; ++j) v.sjunc_inflow[j] = 0.0;
    for (int l = 1; l <= v.nsuperlinks; ++l)
        for (int k = 1; k <= v.superlink_nodes[l]; ++k) v.Q_node[k][l] = 0.0;
    if (d.npipe_cells < 1 || !any_head_difference(v, d)) return 0;
    // What every cell's drains would take, then each pipe's inflow cut by its
    // cell's share, so that no cell gives more than it holds.
    for (int c = 1; c <= d.npipe_cells; ++c)
        for (int p = 1; p <= d.cell_npipes[c]; ++p) d.tile_flow_rate[d.gpi_gnum[c][p]] += pipe_inflow(v, d, c, p);
    for (int c = 1; c <= d.npipe_cells; ++c) {
        for (int p = 1; p <= d.cell_npipes[c]; ++p) {
            const int g = d.gpi_gnum[c][p];
            const double q = pipe_inflow(v, d, c, p);
            if (q > 0.0)
                d.superlink_tile_flow[d.gpi_node[c][p]][d.gpi_link[c][p]] += q * cell_share(d, g, d.tile_flow_rate[g]);
        }
    }
    // The cells' totals become what their drains take.
    if (d.aquifer_bottom) {
        for (int c = 1; c <= d.npipe_cells; ++c) {
            for (int p = 1; p <= d.cell_npipes[c]; ++p) {
                double& rate = d.tile_flow_rate[d.gpi_gnum[c][p]];
                rate = std::min(rate, cell_rate_cap(d, d.gpi_gnum[c][p]));
            }
        }
    }
    return 1;
}

}  // namespace zorva
