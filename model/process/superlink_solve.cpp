// One interval of the pipe network: report files at the first call of a run,
// the water exchanged with the ground surface through inlets and surcharged
// manholes, the tile-drain inflow, the implicit network step and the
// mass-balance report, followed by the wait for a key.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "common/print_format.h"
#include "model/core/console_wait.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/core/process_memory.h"
#include "model/process/pipe_network.h"
#include "model/process/superlink_work.h"

namespace zorva {

namespace {

constexpr double shallowest = 1e-4;
constexpr double dry_depth = 1e-6;

struct report_file {
    const char* path;
    const char* failure;
    const char* header;
};

constexpr report_file report_files[] = {
    {"slink/head.out", "Can't open head file 'head.out'\n", nullptr},
    {"slink/flow.print", "Can't open file 'flow.print'\n", nullptr},
    {"slink/head.print", "Can't open file 'head.print'\n", nullptr},
    {"debug/matrix.out", "Can't open matrix file 'matrix.out'\n", nullptr},
    {"debug/debug.out", "Can't open debug file 'debug.out'\n",
     "      us_gam  us_mu   us_kap  ds_gam   ds_mu  ds_kap  us_alpha us_beta us_chi ds_alpha ds_beta  ds_chi Dstar\n"},
    {"debug/debug2.out", "Can't open debug2 file 'debug2.out'\n", "  U      V       W        X       Y       Z\n"},
    {"debug/debug3.out", "Can't open file 'debug3.out'\n", nullptr},
    {"debug/mass.out", "Can't open mass file 'mass.out'\n", nullptr},
};

// Creates the report files (and their folders); a file that cannot be
// created stops the run.
bool create_reports() {
    std::error_code ec;
    std::filesystem::create_directories("slink", ec);
    std::filesystem::create_directories("debug", ec);
    for (const report_file& r : report_files) {
        std::FILE* f = std::fopen(r.path, "w");
        if (!f) {
            rt::print("%s", r.failure);
            stop_run(error_already_printed);
            return false;
        }
        if (r.header) std::fputs(r.header, f);
        std::fclose(f);
    }
    return true;
}

}  // namespace

void superlink_start_run(model_state& s, superlink_work& w) {
    w.inlet_volume = w.tile_volume = w.surcharge_volume = 0.0;
    w.dried_cells = w.surcharge_count = 0;
    s.slink_volume_out = 0.0;
    for (int j = 1; j <= s.nsuperjunctions; ++j) {
        s.sjunc_inflow[j] = 0.0;
        s.sjunc_head[j] = s.sjunc_invert_elev[j];
        if (s.sjunc_inlet_flag[j] == 1) w.sjunc_fixed_head[static_cast<std::size_t>(j)] = s.sjunc_invert_elev[j];
    }
    for (int l = 1; l <= s.nsuperlinks; ++l) {
        const int n = s.superlink_nodes[l];
        w.slink_q_up[static_cast<std::size_t>(l)] = w.slink_q_down[static_cast<std::size_t>(l)] = 0.0;
        s.superlink_up_invert[l] = s.slink_node_Zinv[1][l];
        s.superlink_down_invert[l] = s.slink_node_Zinv[n + 1][l];
        for (int k = 1; k <= n + 1; ++k) {
            s.slink_node_depth[k][l] = shallowest;
            s.Q_node[k][l] = 0.0;
            w.Q[w.at(l, k)] = 0.0;
            w.A[w.at(l, k)] = 0.0;
        }
    }
    s.slink_volume_start = superlink_start_volume(s, w);
}

namespace {

// Inflow (m3/s) of one inlet of type t over grid cell c whose water surface
// stands at `surface` under ground `ground`; plan area `area` for surcharge.
double inlet_exchange(model_state& s, superlink_work& w, int t, int c, double surface, double ground, double area,
                      bool surface_flow, double dt) {
    const double cell_area = s.gridsize * s.gridsize;
    if (surface > ground) {
        ++w.surcharge_count;
        const double q = -(surface - ground) * area / dt;
        w.surcharge_volume -= q * dt;
        s.ov_depth[c] -= q * dt / cell_area;
        return q;
    }
    if (t < 1 || !surface_flow) return 0.0;
    w.available_volume += s.ov_depth[c] * cell_area;
    const double q = (t / 9.0) * s.ov_depth[c] * cell_area / dt;
    w.inlet_volume += q * dt;
    w.taken_volume += q * dt;
    s.ov_depth[c] -= q * dt / cell_area;
    if (s.ov_depth[c] < dry_depth) ++w.dried_cells;
    return q;
}

void surface_exchange(model_state& s, superlink_work& w, double dt) {
    for (int j = 1; j <= s.nsuperjunctions; ++j) {
        const int t = s.inlet_type[0][j];
        if (t < 1 || t > 9) {
            s.sjunc_inflow[j] = 0.0;
            continue;
        }
        s.sjunc_inflow[j] = inlet_exchange(s, w, t, s.sjunc_gnum[j], s.sjunc_head[j], s.sjunc_ground_elev[j],
                                           s.sjunc_area[j], s.flow_to_superlink[0][j] > 0.0, dt);
    }
    for (int l = 1; l <= s.nsuperlinks; ++l) {
        const int n = s.superlink_nodes[l];
        for (int k = 2; k <= n; ++k) {
            const int t = s.inlet_type[k][l];
            if (t < 0 || t > 9) continue;
            s.Q_node[k][l] = inlet_exchange(s, w, t, s.superlink_node_gnum[k][l],
                                            s.slink_node_Zinv[k][l] + s.slink_node_depth[k][l],
                                            s.node_ground_elev[k][l], s.As[k][l], s.flow_to_superlink[k][l] > 0.0, dt);
        }
        if (!s.tile_drains_present) continue;
        // Node 1 has no continuity equation of its own: its drain water
        // enters the superjunction it lies at.
        const int up = s.superlink_up_junction[l];
        if (s.sjunc_inlet_flag[up] != 1) s.sjunc_inflow[up] += s.superlink_tile_flow[1][l];
        for (int k = 1; k <= n; ++k) {
            if (k > 1) s.Q_node[k][l] += s.superlink_tile_flow[k][l];
            if (k > 1 || s.sjunc_inlet_flag[up] != 1) w.tile_volume += s.superlink_tile_flow[k][l] * dt;
        }
    }
}

void print_report(const model_state& s, const superlink_work& w) {
    const double in = s.slink_volume_in;
    const double out = s.slink_volume_out + w.surcharge_volume;
    rt::print("SUPERLINK Mass Balance Report\n");
    rt::print("Total Volume In: %6.2lf  Total Volume Out: %6.2f  \nOutflow Volume to surcharged inlets: %6.2f\n", in,
              out, w.surcharge_volume);
    rt::print("Volume Start: %6.2lf  Volume End: %6.2f\n", s.slink_volume_start, s.slink_volume_end);
    if (in > 0.0) {
        const double start_in = s.slink_volume_start + in;
        rt::print("Mass Balance Error: %6.2lf%%\n", (start_in - (out + s.slink_volume_end)) / start_in * 100.0);
    } else {
        rt::print("Balance: cannot calculate, no water input.\n");
    }
    rt::print("Dried Cells: %d  Water Added: %d\n", w.dried_cells, w.surcharge_count);
    if (w.available_volume > 0.0) {
        rt::print("Available Gutter Volume Taken: %4.1f%%\n ",
                  (1.0 - (w.available_volume - w.taken_volume) / w.available_volume) * 100.0);
    } else {
        rt::print("Available Gutter Volume Taken: none available\n");
    }
    rt::print("Total tile flow taken: %8.2lf\n", w.tile_volume);
}

}  // namespace

superlink_work& superlink_storage() { return kept<superlink_work>(kept_store::superlink); }

int superlink_solve(model_state& state, const superlink_args& args) {
    model_state& s = state;
    superlink_work& w = superlink_storage();
    w.available_volume = w.taken_volume = 0.0;
    if (args.call_count == 0 && !create_reports()) return -9;
    w.fit(s);
    if (args.call_count == 0) superlink_start_run(s, w);
    surface_exchange(s, w, args.dt);
    if (superlink_advance(s, w, args.dt) != 0) return -1;
    s.slink_volume_in = w.tile_volume + w.inlet_volume;
    print_report(s, w);
    std::fflush(stdout);
    wait_for_key(stdin);
    return 0;
}

}  // namespace zorva
