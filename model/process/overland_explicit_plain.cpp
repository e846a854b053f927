// The explicit router's single pass over a grid of ordinary cells. Every
// face of a sub-step is computed from the depths at the start of the
// sub-step, as in the two-sweep form: the cells are walked in number order
// and each cell's right and lower neighbours come later, so a cell's depth
// can be updated as soon as its own faces are done, and the water entering
// it over its left and upper faces is already summed.
#include "model/process/overland_explicit_plain.h"

#include <cmath>

#include "model/process/overland_face_laws.h"

namespace zorva {

namespace {

// One direction of faces and the inflow it hands on.
struct direction {
    const int* nb;
    const double* slope0;
    int dike_bit;
    double* flux;
    double* inflow;
};

// Constants of one sub-step.
struct step_consts {
    double dx;
    double sub;
    double per_dx;   // sub / dx
    double q_limit;  // unit discharges below it pass the Courant test without the exact division
};

step_consts consts_of(double dx, double sub) { return {dx, sub, sub / dx, 0.06 * dx / sub * (1.0 - 1e-9)}; }

// Unit discharge (m2/s) from cell i to neighbour j under the Manning law;
// below the retention depth the face carries nothing and is not tested.
inline double face_q(const ov_grid& g, const double* h, int i, int j, double s0, bool& tested) {
    if (h[i] < g.reten[i]) {
        tested = false;
        return 0.0;
    }
    const double s = floored(s0 - (h[j] - h[i]) / g.dx + 1e-30);
    const double d = (s >= 0.0 ? h[i] : h[j]) - g.reten[i];
    return manning_unit(s, g.rough[i], d);
}

// The Courant, height-change and emptying limits of a face with unit
// discharge q moving depth t out of a cell holding hi.
inline bool stable(double q, double t, double hi, const step_consts& k) {
    if (!(std::fabs(t) <= 0.1 && hi - t >= -0.0001)) return false;
    return std::fabs(q) < k.q_limit || std::fabs(q) * k.sub / k.dx < 0.06;
}

// Depth t leaving cell i over one face this sub-step; false when the face
// fails the stability test or the neighbour is numbered before the cell.
inline bool face_out(const ov_grid& g, const double* h, const direction& d, const step_consts& k, int i, double& t) {
    t = 0.0;
    const int j = d.nb[i];
    if (j == 0 || dike_closed(g.dike, i, d.dike_bit)) {
        d.flux[i] = 0.0;
        return true;
    }
    if (j <= i) return false;
    bool tested = true;
    const double q = face_q(g, h, i, j, d.slope0[i], tested);
    t = q * k.per_dx;
    d.flux[i] = q * g.dx;
    if (tested && !stable(q, t, h[i], k)) return false;
    d.inflow[j] += t;
    return true;
}

bool one_substep(const ov_grid& g, const plain_pass& p, bool last, double& cleared) {
    const step_consts k = consts_of(g.dx, p.sub);
    const direction x{g.right, g.slope_x, 2, p.flux_x, p.inflow_x};
    const direction y{g.down, g.slope_y, 4, p.flux_y, p.inflow_y};
    double* h = p.depth;
    for (int i = 1; i <= g.ncells; ++i) {
        double tx = 0.0, ty = 0.0;
        if (!face_out(g, h, x, k, i, tx) || !face_out(g, h, y, k, i, ty)) return false;
        // The change sums in the order the two sweeps would have made it.
        const double change = p.rows_first ? ((p.inflow_y[i] - ty) + p.inflow_x[i]) - tx
                                           : ((p.inflow_x[i] - tx) + p.inflow_y[i]) - ty;
        p.inflow_x[i] = 0.0;
        p.inflow_y[i] = 0.0;
        h[i] += change;
        if (last && h[i] < 0.0) {
            cleared -= h[i];
            h[i] = 0.0;
        }
    }
    return true;
}

}  // namespace

bool plain_explicit_route(const ov_grid& g, const plain_pass& p, double dt, double& cleared) {
    cleared = 0.0;
    double elapsed = 0.0;
    for (;;) {
        const double next = elapsed + p.sub;
        const bool last = std::fabs(next - dt) < 0.0001 || next > dt;
        if (!one_substep(g, p, last, cleared)) return false;
        if (last) return true;
        elapsed = next;
    }
}

}  // namespace zorva
