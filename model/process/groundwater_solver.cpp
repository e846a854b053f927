// The groundwater solver: gathers each cell's sources for the interval,
// chooses sub-steps and solves the implicit head equations by Picard passes,
// each pass one line relaxation. Called by the groundwater step.
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/core/process_memory.h"
#include "model/process/groundwater.h"
#include "model/process/groundwater_fields.h"
#include "model/process/groundwater_wells.h"

namespace zorva {

namespace {

constexpr double thin = 0.001;           // m: least saturated thickness
constexpr double pass_change = 0.001;    // m: Picard convergence
constexpr int first_warning_pass = 49;
constexpr int picard_pass_limit = 1000;

// Heads at the start of the sub-step and after the previous pass, by cell;
// kept for the process and enlarged when a later run has more cells.
struct head_work {
    std::vector<double> substep_head, prev_iterate;
};

void start_new_run(head_work& w) {
    w.substep_head.clear();
    w.prev_iterate.clear();
}

head_work& heads() { return kept<head_work>(kept_store::gw_heads); }

void size_work(int ncells) {
    const auto n = static_cast<std::size_t>(ncells) + 1;
    if (heads().substep_head.size() < n) heads().substep_head.resize(n);
    if (heads().prev_iterate.size() < n) heads().prev_iterate.resize(n);
}

double take(double* a, int i) {
    if (!a) return 0.0;
    const double v = a[i];
    a[i] = 0.0;
    return v;
}

// A sink cut to what the cell holds is taken first from its pumping and then
// from its leakage, which leave the watershed: the books then hold what the
// well and the leakage drew.
void cut_boundary_sinks(const gw_fields& f, int i, double cut) {
    for (double* rate : {&f.pump[i], &f.leakage[i]}) {
        if (!(cut > 0.0)) return;
        const double take = std::min(cut, std::max(*rate, 0.0));
        *rate -= take;
        cut -= take;
    }
}

// Net sink rate of one active cell (m/s) over the interval dt.
double cell_source(const gw_fields& f, int i, double dt) {
    const double area = f.dist_col[i] * f.dist_row[i];
    const double h = f.head[i] - f.bottom[i];
    const double lake = f.lake_exchange ? take(f.lake_seep, i) / dt / area : 0.0;
    const double river = f.chan_explic ? take(f.river_seep, i) / dt / area : 0.0;
    const double exfil = take(f.exfil, i) / dt;
    const double tile = take(f.tile_seep, i) / dt / area;  // the drains' water, taken like pumping
    double coupling = 0.0;
    if (f.coupling_cm) {
        coupling = -f.coupling_cm[i] / 100.0 / dt;
        if (!f.inf_richards) f.coupling_cm[i] = 0.0;
    }
    f.leakage[i] = h < thin ? 0.0 : f.leakage_rate_cmh / 100.0 / 3600.0;
    if (!f.wells) f.pump[i] = f.static_flux[i];
    if (f.pump[i] > 0.0 && h < thin) f.pump[i] = 0.0;
    const double recharge = f.recharge_cm ? f.recharge_cm[i] : 0.0;
    double src = f.leakage[i] + f.pump[i] - recharge / 100.0 / dt + coupling + exfil + river + lake + tile;
    double held = src;
    if (h < thin && src > 0.0) held = 0.0;
    if (held > 0.0 && h - held * dt < thin) held = (h - thin) / dt;
    if (held < src) cut_boundary_sinks(f, i, src - held);
    return held;
}

// Sources of every active cell; returns the volume they add over dt (m3).
double build_sources(const gw_fields& f, double dt) {
    double volume = 0.0;
    for (int i = 1; i <= f.ncells; ++i) {
        // A well in a fixed-head cell draws on the boundary that holds the
        // head: the aquifer gives nothing and the books take nothing.
        if (gw_fixed_head(f.boundary[i])) {
            f.pump[i] = 0.0;
            continue;
        }
        f.source[i] = cell_source(f, i, dt);
        volume -= f.source[i] * dt * f.dist_col[i] * f.dist_row[i];
    }
    return volume;
}

// Copies the heads into the sub-step start and, with the soil columns, sets
// the storage coefficients; returns the largest layer count, -1 on a NaN head.
int scan_substep(const gw_fields& f, double& s) {
    int most = 0;
    std::vector<double>& substep_head = heads().substep_head;
    for (int i = 1; i <= f.ncells; ++i) {
        if (std::isnan(f.head[i])) {
            rt::print("elevgw NaN in main()- point 7, grid cell %d\n", i);
            stop_run(error_already_printed);
            return -1;
        }
        substep_head[static_cast<std::size_t>(i)] = f.head[i];
    }
    if (!f.inf_richards) return 0;
    for (int i = 1; i <= f.ncells; ++i)
        if (!gw_fixed_head(f.boundary[i])) most = std::max(most, gw_substep_layers(i, f, s));
    return most;
}

// Sub-step length: halved while a cell's head would cross three or more nodes.
bool choose_substep(const gw_fields& f, double& s) {
    int most = scan_substep(f, s);
    while (most >= 3) {
        s /= 2.0;
        if (s <= 1.0) break;
        most = scan_substep(f, s);
    }
    return most >= 0;
}

double conductance(double ti, double tn, double di, double dn) {
    const double den = ti * dn + tn * di;
    return den > 0.0 ? 2.0 * ti * tn / den / di : 0.0;
}

void fill_row(const gw_fields& f, int i, double s) {
    const gw_line_system& q = f.line;
    if (gw_fixed_head(f.boundary[i])) {
        f.c_up[i] = f.c_down[i] = f.c_left[i] = f.c_right[i] = 0.0;
        f.diag[i] = 1.0;
        f.rhs[i] = f.head[i];
        return;
    }
    const auto along_rows = [&](int n) {
        return n ? conductance(f.trans_row[i], f.trans_row[n], f.dist_row[i], f.dist_row[n]) : 0.0;
    };
    const auto along_cols = [&](int n) {
        return n ? conductance(f.trans_col[i], f.trans_col[n], f.dist_col[i], f.dist_col[n]) : 0.0;
    };
    f.c_up[i] = along_rows(q.up[i]);
    f.c_down[i] = along_rows(q.down[i]);
    f.c_left[i] = along_cols(q.left[i]);
    f.c_right[i] = along_cols(q.right[i]);
    const double store = f.storage[i] / s;
    f.diag[i] = -(f.c_up[i] + f.c_down[i] + f.c_left[i] + f.c_right[i] + store);
    f.rhs[i] = f.source[i] - store * f.head[i];
}

// One Picard pass; returns the largest head change, or -1 after a failed relaxation.
double picard_pass(const gw_fields& f, double s) {
    head_work& w = heads();
    for (int i = 1; i <= f.ncells; ++i) {
        const double h = f.head[i] - f.bottom[i];
        f.sat_thick[i] = h;
        f.trans_col[i] = f.hycond[i] * std::max(h, thin);
        f.trans_row[i] = f.hycond_row[i] * std::max(h, thin);
        w.prev_iterate[static_cast<std::size_t>(i)] = f.head[i];
        f.head[i] = w.substep_head[static_cast<std::size_t>(i)];
    }
    for (int i = 1; i <= f.ncells; ++i) fill_row(f, i, s);
    if (!gw_line_sor(f.line, f.head)) return -1.0;
    double change = 0.0;
    for (int i = 1; i <= f.ncells; ++i) {
        double& prev = w.prev_iterate[static_cast<std::size_t>(i)];
        change = std::max(change, std::fabs(f.head[i] - prev));
        prev = f.head[i];
    }
    return change;
}

bool solve_substep(const gw_fields& f, double s) {
    const std::vector<double>& substep = heads().substep_head;
    for (int pass = 1;; ++pass) {
        if (pass >= first_warning_pass) rt::print("GW IS NOT CONVERGING \n");
        if (pass >= picard_pass_limit) {
            rt::print("Error: Non-convergence in the groundwater after 1000 tries.\n");
            stop_run(error_already_printed);
            return false;
        }
        const double change = picard_pass(f, s);
        if (change < 0.0) return false;
        // The coefficient switches with the size of the head's move, so the
        // passes can cycle between two heads for ever; once they are slow
        // the coefficients stay and the passes settle the transmissivities.
        if (f.inf_richards && change > pass_change && pass < first_warning_pass)
            for (int i = 1; i <= f.ncells; ++i)
                if (!gw_fixed_head(f.boundary[i])) gw_specific_yield(i, f, substep.data());
        if (change <= pass_change) return true;
    }
}

// Raises every head below the least saturated thickness to it; returns the
// water the raise put back (m3) at the cells' storage coefficients, which the
// sinks that drew the head down did not take after all.
double floor_heads(const gw_fields& f) {
    double raised = 0.0;
    for (int i = 1; i <= f.ncells; ++i) {
        if (f.head[i] >= f.bottom[i] + thin) continue;
        const double floor = f.bottom[i] + thin;
        if (!gw_fixed_head(f.boundary[i])) raised += f.storage[i] * (floor - f.head[i]) * f.dist_col[i] * f.dist_row[i];
        f.head[i] = floor;
        if (f.source[i] > 0.0) f.source[i] = 0.0;
    }
    return raised;
}

// Flux from each fixed-head cell (code 2, or 5 that also takes no recharge)
// into its active neighbours over the sub-step s, through the conductances the
// neighbours' rows were solved with (a fixed-head neighbour has none), so the
// books get exactly what the heads took.
void fixed_head_flux(const gw_fields& f, double s) {
    const gw_line_system& q = f.line;
    for (int i = 1; i <= f.ncells; ++i) {
        if (!gw_fixed_head(f.boundary[i])) continue;
        const double h = f.head[i];
        const auto add = [&](int n, const double* toward_i) {
            if (n != 0) f.fixed_flux[i] += toward_i[n] * (h - f.head[n]) * f.dist_col[n] * f.dist_row[n] * s;
        };
        add(q.up[i], f.c_down);
        add(q.down[i], f.c_up);
        add(q.left[i], f.c_right);
        add(q.right[i], f.c_left);
    }
}

// Water the active cells' head equations stored over the sub-step: each
// cell's storage coefficient times its head change, from the sub-step's
// starting heads (a head the floor raised counts as it stands).
void store_substep(const gw_fields& f) {
    if (!f.stored) return;
    const std::vector<double>& start = heads().substep_head;
    for (int i = 1; i <= f.ncells; ++i) {
        if (gw_fixed_head(f.boundary[i])) continue;
        *f.stored += f.storage[i] * (f.head[i] - start[static_cast<std::size_t>(i)]) * f.dist_col[i] * f.dist_row[i];
    }
}

// Water the sub-step s left unclosed: the relaxation stops within its
// tolerance, so each active cell's head equation, with the conductances and
// storage it was solved with, holds up to a remainder; their sum over the
// cells (the flows between active cells cancel) is the water the heads
// stored beyond the booked sources and boundary flows.
void substep_slack(const gw_fields& f, double s) {
    if (!f.slack) return;
    const gw_line_system& q = f.line;
    const std::vector<double>& start = heads().substep_head;
    const auto head = [&](int n) { return n ? f.head[n] : 0.0; };
    double unclosed = 0.0;
    for (int i = 1; i <= f.ncells; ++i) {
        if (gw_fixed_head(f.boundary[i])) continue;
        const double h = f.head[i];
        const double flow = f.c_up[i] * (head(q.up[i]) - h) + f.c_down[i] * (head(q.down[i]) - h) +
                            f.c_left[i] * (head(q.left[i]) - h) + f.c_right[i] * (head(q.right[i]) - h);
        const double stored = f.storage[i] / s * (h - start[static_cast<std::size_t>(i)]);
        unclosed += (flow - stored - f.source[i]) * s * f.dist_col[i] * f.dist_row[i];
    }
    *f.slack += std::fabs(unclosed);
}

// With the soil columns: re-fits every active column to the new water table
// and spreads the moved depth over the rest of the interval.
bool couple_columns(const gw_fields& f, model_state& state, const gw_solve_args& args, double remaining,
                    double& volume) {
    for (int i = 1; i <= f.ncells; ++i) {
        if (gw_fixed_head(f.boundary[i])) continue;
        if (!couple_water_table(state, args, i)) return false;
        if (!(remaining > 0.0)) continue;
        const double q = -f.coupling_cm[i] / 100.0 / remaining;
        f.source[i] += q;
        volume -= q * remaining * f.dist_col[i] * f.dist_row[i];
        f.coupling_cm[i] = 0.0;
    }
    return true;
}

}  // namespace

double gw_solve(model_state& state, const gw_solve_args& args) {
    const double dt = args.dt;
    const gw_fields f = gw_fields_from_state(state, args);
    if (!f.head || !f.fixed_flux) {
        refuse_input("Error: GW_SIMULATION needs the starting water table: give the WATER_TABLE card.\n");
        return 0.0;
    }
    if (f.wells) well_rates(f.now, f.gridsize, f.pump);
    double volume = build_sources(f, dt);
    size_work(f.ncells);
    double remaining = dt, s = dt;
    while (remaining > 0.0) {
        if (!choose_substep(f, s)) return 0.0;
        s = std::min(s, remaining);
        remaining -= s;
        if (!solve_substep(f, s)) return 0.0;
        substep_slack(f, s);
        volume += floor_heads(f);
        store_substep(f);
        if (f.inf_richards && !couple_columns(f, state, args, remaining, volume)) return 0.0;
        fixed_head_flux(f, s);
    }
    return volume;
}

}  // namespace zorva
