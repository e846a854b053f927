// The pipe network's exchange with the ground surface through inlets and
// surcharged manholes, the tile-drain inflow, and the start of a run.
#include <algorithm>
#include <cstddef>

#include "model/process/superlink_work.h"

namespace zorva {

namespace {

constexpr double shallowest = 1e-4;
constexpr double dry_depth = 1e-6;

}  // namespace

void superlink_start_run(const pipe_view& v, superlink_work& w) {
    std::fill(w.sec_mean.begin(), w.sec_mean.end(), -1.0);  // the pipes may differ from the last run's
    w.inlet_volume = w.tile_volume = w.surcharge_volume = 0.0;
    w.dried_cells = w.surcharge_count = 0;
    w.created_unpaid = w.created_paid = 0.0;
    w.outfall_volume = w.channel_outfall_volume = 0.0;
    for (int j = 1; j <= v.nsuperjunctions; ++j) {
        v.sjunc_inflow[j] = 0.0;
        v.sjunc_head[j] = v.sjunc_invert_elev[j];
        if (v.sjunc_inlet_flag[j] == 1) w.sjunc_fixed_head[static_cast<std::size_t>(j)] = v.sjunc_invert_elev[j];
    }
    for (int l = 1; l <= v.nsuperlinks; ++l) {
        const int n = v.superlink_nodes[l];
        const auto L = static_cast<std::size_t>(l);
        w.slink_q_up[L] = w.slink_q_down[L] = w.q_enter[L] = 0.0;
        v.superlink_up_invert[l] = v.slink_node_Zinv[1][l];
        v.superlink_down_invert[l] = v.slink_node_Zinv[n + 1][l];
        for (int k = 1; k <= n + 1; ++k) {
            v.slink_node_depth[k][l] = shallowest;
            v.Q_node[k][l] = 0.0;
            w.Q[w.at(l, k)] = 0.0;
            w.A[w.at(l, k)] = 0.0;
        }
    }
    superlink_hold_stored(v, w);
    w.start_volume = superlink_held_volume(v, w);
}

namespace {

// Inflow (m3/s) of one inlet of type t over grid cell c whose water surface
// stands at `surface` under ground `ground`; plan area `area` for surcharge.
double inlet_exchange(const pipe_view& v, superlink_work& w, int t, int c, double surface, double ground, double area,
                      bool surface_flow, double dt) {
    const double cell_area = v.gridsize * v.gridsize;
    if (surface > ground) {
        ++w.surcharge_count;
        const double q = -(surface - ground) * area / dt;
        w.surcharge_volume -= q * dt;
        v.ov_depth[c] -= q * dt / cell_area;
        w.given_cells.emplace_back(c, -q * dt);
        return q;
    }
    if (t < 1 || !surface_flow) return 0.0;
    // A cell gives no more than the water it holds.
    const double held = std::max(v.ov_depth[c], 0.0);
    w.available_volume += held * cell_area;
    const double q = (t / 9.0) * held * cell_area / dt;
    w.inlet_volume += q * dt;
    w.taken_volume += q * dt;
    v.ov_depth[c] -= q * dt / cell_area;
    if (v.ov_depth[c] < dry_depth) ++w.dried_cells;
    return q;
}

}  // namespace

void superlink_surface_exchange(const pipe_view& v, superlink_work& w, double dt) {
    for (int j = 1; j <= v.nsuperjunctions; ++j) {
        const int t = v.inlet_type[0][j];
        if (t < 1 || t > 9) {
            v.sjunc_inflow[j] = 0.0;
            continue;
        }
        v.sjunc_inflow[j] = inlet_exchange(v, w, t, v.sjunc_gnum[j], v.sjunc_head[j], v.sjunc_ground_elev[j],
                                           v.sjunc_area[j], v.flow_to_superlink[0][j] > 0.0, dt);
    }
    for (int l = 1; l <= v.nsuperlinks; ++l) {
        const int n = v.superlink_nodes[l];
        for (int k = 2; k <= n; ++k) {
            const int t = v.inlet_type[k][l];
            if (t < 0 || t > 9) continue;
            v.Q_node[k][l] = inlet_exchange(v, w, t, v.superlink_node_gnum[k][l],
                                            v.slink_node_Zinv[k][l] + v.slink_node_depth[k][l],
                                            v.node_ground_elev[k][l], v.As[k][l], v.flow_to_superlink[k][l] > 0.0, dt);
        }
        if (!v.tile_drains_present) continue;
        for (int k = 1; k <= n; ++k) {
            v.Q_node[k][l] += v.superlink_tile_flow[k][l];
            w.tile_volume += v.superlink_tile_flow[k][l] * dt;
        }
    }
}

}  // namespace zorva
