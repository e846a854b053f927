// The erosion pass of one overland step (see ov_erosion_kernels.h): every
// cell's detachment, then, cell by cell, the sediment moved over its faces
// towards the next column and the next row at the faces' transport capacity
// and let settle, the output arrays and the check of the pools.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/print_format.h"
#include "model/transport/ov_erosion_kernels.h"

namespace zorva::erosion_kernels {

namespace {

// Friction slope of the face from `cell` towards `next` (0 without one).
double friction_slope(const erosion_view& v, const double* slope, int cell, int next) {
    if (next == 0) return 0.0;
    return slope[cell] - (v.ov_depth[next] - v.ov_depth[cell]) / v.dx + 1e-20;
}

// Detachment of cell i; `rain` holds the splash of the last rate met and
// follows the cell's rate.
void detach_cell(const erosion_view& v, int i, rain_splash& rain) {
    const double h = v.ov_depth[i];
    const double r = v.rain_rate[i];
    if (r > 0.0) {
        if (r != rain.r) rain = rain_splash_of(r);
        rain_detachment(v, i, rain, h, v.splash_coef[i] > 0.0 ? v.splash_coef[i] : 60.0);
    }
    const double fx = v.ov_flux_x[i];
    const double fy = v.ov_flux_y[i];
    if (!(fx * fx + fy * fy > 0.0 && h > 0.0)) return;  // no discharge or no depth: no flow shear
    const double sfx = friction_slope(v, v.slope_x, i, v.cell_right[i]);
    const double sfy = friction_slope(v, v.slope_y, i, v.cell_down[i]);
    const double c = v.detach_coef[i] > 0.0 ? v.detach_coef[i] : 2e-05;
    const double e = v.detach_exp[i] > 0.0 ? v.detach_exp[i] : 1.0;
    const double tau_c = v.detach_crit[i] > 0.0 ? v.detach_crit[i] : 0.0;
    flow_detachment(v, i, std::sqrt(sfx * sfx + sfy * sfy), h, c, e, tau_c);
}

// One face: its flow arrays and where its settling goes.
struct face {
    const double* flux;
    const double* slope;
    double* capacity;
    bool settle_in_source;  // else in the destination, and nothing settles without flow
};

[[gnu::cold]] void report_share_nan(int k, int cell, bool suspended_second) {
    if (suspended_second)
        rt::print("PT 4 soil class%2d=NaN at grid %2d\n", k, cell);
    else
        rt::print("PT 1 soil class%2d=NaN at grid %ld\n", k, static_cast<long>(cell));
    std::fflush(stdout);
}

// Volume `moved` of class k leaves source s: counted in its rate row.
void count_out(const erosion_view& v, int s, int k, double moved) {
    if (v.ov_qsmax) v.out_row(v.ov_qsmax, s)[k] += moved / v.dt;
}

// Moves K (capacity, magnitude) from source s to destination t.
void carry(const erosion_view& v, const face& f, int i, int s, int t, double cap) {
    double suspended = 0.0, deposited = 0.0;
    for (int k = 1; k <= v.nclasses; ++k) {
        suspended += v.pools(s, k)[suspended_pool];
        deposited += v.pools(s, k)[deposited_pool];
    }
    if (cap <= suspended) {
        if (suspended == 0.0) return;
        for (int k = 1; k <= v.nclasses; ++k) {
            double* from = v.pools(s, k);
            const double share = from[suspended_pool] / suspended;
            if (std::isnan(share)) report_share_nan(k, i, !f.settle_in_source);
            const double moved = cap * share;
            from[suspended_pool] -= moved;
            v.pools(t, k)[suspended_pool] += moved;
            count_out(v, s, k, moved);
        }
    } else if (cap <= suspended + deposited) {
        for (int k = 1; k <= v.nclasses; ++k) {
            double* from = v.pools(s, k);
            double* to = v.pools(t, k);
            const double moved = from[suspended_pool];
            to[suspended_pool] += moved;
            from[suspended_pool] = 0.0;
            double excess = 0.0;
            if (deposited != 0.0) {
                const double share = from[deposited_pool] / deposited;
                if (std::isnan(share)) report_share_nan(k, i, false);
                excess = (cap - suspended) * share;
                from[deposited_pool] -= excess;
                to[deposited_pool] += excess;
            }
            count_out(v, s, k, moved + excess);
        }
    } else {
        *v.sed_exhausted_step = v.event_steps;
        for (int k = 1; k <= v.nclasses; ++k) {
            double* from = v.pools(s, k);
            const double moved = from[suspended_pool] + from[deposited_pool];
            v.pools(t, k)[suspended_pool] += moved;
            from[suspended_pool] = from[deposited_pool] = 0.0;
            count_out(v, s, k, moved);
        }
    }
}

// 1 - exp(-x); beyond x = 40 it is 1 in double precision, where exp would
// take its slow underflow path.
double settled_fraction(double x) { return x > 40.0 ? 1.0 : 1.0 - std::exp(-x); }

// Settling of the suspended sediment in `cell` under the flow `discharge`
// (m3/s) of the face that left source s.
void settle(const erosion_view& v, const face& f, int s, int cell, double discharge) {
    const double h = v.ov_depth[s];
    const double u = h > 0.0 ? std::fabs(discharge) / (h * v.dx) : 0.0;
    const bool flowing = h > 0.0 && u > 0.0;
    if (!flowing && !f.settle_in_source) return;
    for (int k = 1; k <= v.nclasses; ++k) {
        double* pool = v.pools(cell, k);
        const double fraction = flowing ? settled_fraction(v.settling[k] * v.dx / (h * u)) : 1.0;
        const double settled = fraction * pool[suspended_pool];
        pool[suspended_pool] -= settled;
        pool[deposited_pool] += settled;
    }
}

// The face between cell i and its neighbour j across the face `f` leads to.
// The face's own discharge and bed slope (cell i's) drive it whichever way
// the water runs: against the cell order the slope is taken downhill from j.
void route_face(const erosion_view& v, const face& f, int i, int j) {
    const double discharge = f.flux[i];
    const bool forward = discharge >= 0.0;
    const int s = forward ? i : j;
    const int t = forward ? j : i;
    const double h = v.ov_depth[s];
    const double q = discharge / v.dx;
    const double bed_slope = forward ? f.slope[i] : -f.slope[i];
    const double sf = bed_slope - (h - v.ov_depth[t]) / v.dx + 1e-20;
    const double cap = sed_transport_capacity(capacity_inputs_of(v, s), sf, h, q);
    f.capacity[s] = cap;
    if (!std::isnan(cap)) carry(v, f, i, s, t, std::fabs(cap));
    settle(v, f, s, f.settle_in_source ? s : t, discharge);
}

void route_cell(const erosion_view& v, int i, const face& across, const face& down) {
    if (v.ov_qsmax) {
        double* row = v.out_row(v.ov_qsmax, i);
        for (int k = 0; k <= v.nclasses; ++k) row[k] = 0.0;
    }
    if (v.cell_right[i] != 0) route_face(v, across, i, v.cell_right[i]);
    if (v.cell_down[i] != 0) route_face(v, down, i, v.cell_down[i]);
}

// The output rows of cell c from its pools.
void fill_outputs(const erosion_view& v, int c) {
    if (v.ov_qsmax) {
        double* row = v.out_row(v.ov_qsmax, c);
        row[class_sum] = 0.0;
        for (int k = 1; k <= v.nclasses; ++k) row[class_sum] += row[k];
    }
    double* vol = v.ov_qsvol ? v.out_row(v.ov_qsvol, c) : nullptr;
    double* susp = v.ov_qsconc ? v.out_row(v.ov_qsconc, c) : nullptr;
    if (vol) vol[class_sum] = 0.0;
    if (susp) susp[class_sum] = 0.0;
    for (int k = 1; k <= v.nclasses; ++k) {
        const double* pool = v.pools(c, k);
        if (vol) vol[class_sum] += vol[k] = pool[eroded_pool] + pool[deposited_pool];
        if (susp) susp[class_sum] += susp[k] = pool[suspended_pool];
    }
}

[[gnu::cold]] void report_pool_nan(const erosion_view& v, int c) {
    for (int k = 1; k <= v.nclasses; ++k) {
        const double* pool = v.pools(c, k);
        if (std::isnan(pool[suspended_pool])) rt::print("PT 3 suspended soil particle %2d=Nan at grid %d\n", k, c);
        if (std::isnan(pool[eroded_pool])) rt::print("PT 3 eroded soil particle %2d=Nan at grid %d\n", k, c);
        if (std::isnan(pool[deposited_pool])) rt::print("PT 3 deposited soil particle %2d=Nan at grid %d\n", k, c);
    }
    std::fflush(stdout);
}

// Prints the pools of cell c that are not a number.
void check_pools(const erosion_view& v, int c) {
    bool any = false;
    for (int k = 1; k <= v.nclasses; ++k) {
        const double* pool = v.pools(c, k);
        any |= std::isnan(pool[eroded_pool] + pool[suspended_pool] + pool[deposited_pool]);
    }
    if (any) report_pool_nan(v, c);
}

}  // namespace

// One pass over the cells. The sediment of a cell moves only at its own turn
// and at the turns of the cells whose next column or row it is, which come
// before it: so each cell is detached just before the first turn that
// touches it (as if every cell were detached before any routing), and its
// outputs and check follow its own turn, while its pools are at hand.
void overland_erosion(const erosion_view& v) {
    const face across{v.ov_flux_x, v.slope_x, v.capacity_x, true};
    const face down{v.ov_flux_y, v.slope_y, v.capacity_y, false};
    const bool outputs = v.ov_qsmax || v.ov_qsvol || v.ov_qsconc;
    int detached = 0;
    rain_splash rain{std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0};  // no rate met yet
    for (int i = 1; i <= v.ncells; ++i) {
        const int reach = std::max(i, std::max(v.cell_right[i], v.cell_down[i]));
        while (detached < reach) detach_cell(v, ++detached, rain);
        route_cell(v, i, across, down);
        if (outputs) fill_outputs(v, i);
        check_pools(v, i);
    }
}

}  // namespace zorva::erosion_kernels
