// The explicit router's single pass over a grid of ordinary cells. Every
// face of a sub-step is computed from the depths at the start of the
// sub-step, as in the two-sweep form: the cells are walked in number order
// and each cell's right and lower neighbours come later, so a cell's depth
// can be updated as soon as its own faces are done, and the water entering
// it over its left and upper faces is already summed.
//
// The walk goes by blocks of cells. The faces of a block are computed first,
// stage by stage over the whole block (the long chains of divisions and
// roots of many faces then overlap), from depths the block has not changed
// yet; then the block's depths are updated in cell order. Each face takes
// the very operations of the two sweeps, so the numbers are theirs.
//
// Compiled once for each instruction set of kernel_isa.h (the files
// overland_explicit_plain_v3.cpp and _v4.cpp compile it again).
#include "model/process/overland_explicit_plain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/process/overland_face_laws.h"

namespace zorva::ZORVA_KERNEL_ISA {

namespace {

constexpr int block = 64;  // cells of a block

// One direction of faces and the inflow it hands on.
struct direction {
    const int* nb;
    const double* slope0;
    int dike_bit;
    double* flux;
    double* inflow;  // ring of inflows (plain_pass)
    int ring_mask;
    int spare;  // slot past the ring that takes what closed faces would hand on (nothing, never read)
};

// Constants of one sub-step.
struct step_consts {
    double dx;
    double sub;
    double per_dx;   // sub / dx
    double q_limit;  // unit discharges below it pass the Courant test without the exact division
};

step_consts consts_of(double dx, double sub) { return {dx, sub, sub / dx, 0.06 * dx / sub * (1.0 - 1e-9)}; }

// The faces of one direction of a block, by cell of the block.
struct face_block {
    double h_other[block];  // depth of the neighbour (of the cell itself where the face is closed)
    double s[block];        // face slope S
    double depth[block];    // upstream depth above the retention depth
    double root_s[block];   // sign(S)·sqrt|S|
    double d[block];        // flow depth, 1 where the face carries nothing
    double x[block];        // d², whose cube root the 5/3 power takes; 1 where the face carries nothing
    double y[block];        // first guess of the cube root of x
    double live[block];     // 1 where the Manning law gives the discharge, else 0
    int slot[block];        // inflow slot of the neighbour (the spare slot where the face is closed)
    double q[block];        // unit discharge, m2/s
    double t[block];        // depth leaving the cell, m
    double tested[block];   // 1 where the stability test applies
    // Flags as 0 or 1 in doubles, so that the loops over whole blocks vectorise.
    double open[block];          // the face exists and no dike closes it
    double out_of_order[block];  // the neighbour is numbered before the cell
    double library_root[block];  // d² is outside the cube root's range: the general law takes the face
};

// Slope of the face from cell i to neighbour j (positive towards j).
inline double face_slope(const ov_grid& g, const double* h, const direction& d, int i, int j) {
    return floored(d.slope0[i] - (h[j] - h[i]) / g.dx + 1e-30);
}

// Flow depth of the face: the upstream depth above cell i's retention depth.
inline double flow_depth(const ov_grid& g, const double* h, int i, int j, double s) {
    return (s >= 0.0 ? h[i] : h[j]) - g.reten[i];
}

// The open faces, where a face without a neighbour or closed by a dike takes
// the cell's own depth for its neighbour's; the flags first, then the depths
// (both loops without branches, so that they vectorise).
template <bool dikes>
void face_neighbours(const ov_grid& g, const double* h, const direction& d, int first, int count, face_block& f) {
    int at[block];
    const int* nb = d.nb + first;
    for (int k = 0; k < count; ++k) {
        const int i = first + k, j = nb[k];
        bool open = j != 0;
        if constexpr (dikes) open = open & ((g.dike[i] & d.dike_bit) == 0);
        at[k] = open ? j : i;
        f.slot[k] = open ? (j & d.ring_mask) : d.spare;
        f.open[k] = open ? 1.0 : 0.0;
        f.out_of_order[k] = (open & (j <= i)) ? 1.0 : 0.0;
    }
    for (int k = 0; k < count; ++k) f.h_other[k] = h[at[k]];
}

// The faces' slopes and upstream depths, as face_slope and flow_depth give
// them, from the depths h and the ground slopes and retention depths of the
// block's cells.
void face_slopes(const double* h, const double* slope0, const double* reten, double dx, int count, face_block& f) {
    for (int k = 0; k < count; ++k) {
        const double hi = h[k], hj = f.h_other[k], r = reten[k];
        const double raw = slope0[k] - (hj - hi) / dx + 1e-30;
        const double s = std::fabs(raw) < 1e-20 ? 1e-20 : raw;
        f.s[k] = s;
        f.depth[k] = (s >= 0.0 ? hi : hj) - r;
    }
}

// Which faces carry water and the first steps of their discharge. Below its
// retention depth a cell passes nothing over its faces and they are not
// tested. True when a face takes the general law.
bool face_roots(const double* h, const double* reten, int count, face_block& f) {
    // Without branches (& on the tests), so that the loop vectorises.
    for (int k = 0; k < count; ++k) {
        const double s = f.s[k], depth = f.depth[k];
        const double x = depth * depth;
        const bool tested = (f.open[k] != 0.0) & !(h[k] < reten[k]);
        const bool live = tested & (depth > 0.0);
        const bool in_range = (x >= cube_root_low) & (x <= cube_root_high);
        const bool plain = live & in_range;
        f.tested[k] = tested ? 1.0 : 0.0;
        f.live[k] = plain ? 1.0 : 0.0;
        f.library_root[k] = (live & !in_range) ? 1.0 : 0.0;
        f.root_s[k] = std::copysign(std::sqrt(std::fabs(s)), s);
        f.d[k] = plain ? depth : 1.0;
        f.x[k] = plain ? x : 1.0;
    }
    bool library = false;
    for (int k = 0; k < count; ++k) {
        f.y[k] = cube_root_guess(f.x[k]);
        library = library || f.library_root[k] != 0.0;
    }
    return library;
}

// The Manning discharges of the faces, sign(S)·sqrt|S|/n·d·(d²)^(1/3), as
// manning_unit computes them.
void face_discharges(const double* rough, int count, face_block& f) {
    for (int k = 0; k < count; ++k) {
        const double q = f.root_s[k] / rough[k] * (f.d[k] * cube_root_refine(f.x[k], f.y[k]));
        f.q[k] = f.live[k] != 0.0 ? q : 0.0;
    }
}

// Faces whose squared flow depth is beyond the cube root's range.
void library_discharges(const ov_grid& g, const double* h, const direction& d, int first, int count,
                        face_block& f) {
    for (int k = 0; k < count; ++k) {
        if (f.library_root[k] == 0.0) continue;
        const int i = first + k, j = d.nb[i];
        const double s = face_slope(g, h, d, i, j);
        f.q[k] = manning_unit(s, g.rough[i], flow_depth(g, h, i, j, s));
    }
}

// The depth each face moves; true when a face may fail the stability test
// (fails the quick form of it) or a neighbour is out of order.
bool face_transfers(const double* h, const step_consts& c, int first, int count, face_block& f) {
    // Without branches, so that the loop vectorises.
    double doubtful = 0.0;
    for (int k = 0; k < count; ++k) {
        const double q = f.q[k], t = q * c.per_dx;
        f.t[k] = t;
        const bool quick = (std::fabs(t) <= 0.1) & (h[first + k] - t >= -0.0001) & (std::fabs(q) < c.q_limit);
        const bool doubt = ((f.tested[k] != 0.0) & !quick) | (f.out_of_order[k] != 0.0);
        doubtful = doubt ? 1.0 : doubtful;
    }
    return doubtful != 0.0;
}

// The Courant, height-change and emptying limits of a face with unit
// discharge q moving depth t out of a cell holding hi.
inline bool stable(double q, double t, double hi, const step_consts& c) {
    if (!(std::fabs(t) <= 0.1 && hi - t >= -0.0001)) return false;
    return std::fabs(q) < c.q_limit || std::fabs(q) * c.sub / c.dx < 0.06;
}

// Why face k stops the pass, if it does.
plain_stop face_verdict(const face_block& f, int k, double hi, const step_consts& c) {
    if (f.out_of_order[k] != 0.0) return plain_stop::out_of_order;
    if (f.tested[k] != 0.0 && !stable(f.q[k], f.t[k], hi, c)) return plain_stop::unstable;
    return plain_stop::done;
}

// The first face of the block, in the walk's order, that stops the pass.
plain_stop block_verdict(const face_block& fx, const face_block& fy, const double* h, const step_consts& c,
                         int first, int count) {
    for (int k = 0; k < count; ++k) {
        plain_stop why = face_verdict(fx, k, h[first + k], c);
        if (why == plain_stop::done) why = face_verdict(fy, k, h[first + k], c);
        if (why != plain_stop::done) return why;
    }
    return plain_stop::done;
}

// Computes the faces of one direction of a block; true when one of them may stop the pass.
bool block_faces(const ov_grid& g, const double* h, const direction& d, const step_consts& c, int first, int count,
                 face_block& f) {
    if (g.dike != nullptr)
        face_neighbours<true>(g, h, d, first, count, f);
    else
        face_neighbours<false>(g, h, d, first, count, f);
    face_slopes(h + first, d.slope0 + first, g.reten + first, g.dx, count, f);
    const bool library = face_roots(h + first, g.reten + first, count, f);
    face_discharges(g.rough + first, count, f);
    if (library) library_discharges(g, h, d, first, count, f);
    return face_transfers(h, c, first, count, f);
}

// The discharges of a block's faces, kept from the last sub-step only.
void block_fluxes(const direction& x, const direction& y, const face_block& fx, const face_block& fy, double dx,
                  int first, int count) {
    for (int k = 0; k < count; ++k) {
        x.flux[first + k] = fx.q[k] * dx;
        y.flux[first + k] = fy.q[k] * dx;
    }
}

// Updates the depths of a block in cell order and hands its outflows on.
void block_update(const plain_pass& p, const direction& x, const direction& y, const face_block& fx,
                  const face_block& fy, int first, int count, bool last, double& cleared) {
    double* h = p.depth;
    const int m = p.ring_mask;
    for (int k = 0; k < count; ++k) {
        const int i = first + k;
        const double tx = fx.t[k], ty = fy.t[k];
        x.inflow[fx.slot[k]] += tx;
        y.inflow[fy.slot[k]] += ty;
        // The change sums in the order the two sweeps would have made it.
        double& in_x = p.inflow_x[i & m];
        double& in_y = p.inflow_y[i & m];
        const double change = p.rows_first ? ((in_y - ty) + in_x) - tx : ((in_x - tx) + in_y) - ty;
        in_x = 0.0;
        in_y = 0.0;
        h[i] += change;
        if (last && h[i] < 0.0) {
            cleared -= h[i];
            h[i] = 0.0;
        }
    }
}

plain_stop one_substep(const ov_grid& g, const plain_pass& p, bool last, double& cleared) {
    const step_consts c = consts_of(g.dx, p.sub);
    const int spare = p.ring_mask + 1;
    const direction x{g.right, g.slope_x, 2, p.flux_x, p.inflow_x, p.ring_mask, spare};
    const direction y{g.down, g.slope_y, 4, p.flux_y, p.inflow_y, p.ring_mask, spare};
    face_block fx, fy;
    for (int first = 1; first <= g.ncells; first += block) {
        const int count = std::min(block, g.ncells - first + 1);
        const bool doubtful_x = block_faces(g, p.depth, x, c, first, count, fx);
        const bool doubtful_y = block_faces(g, p.depth, y, c, first, count, fy);
        if (doubtful_x || doubtful_y) {
            const plain_stop why = block_verdict(fx, fy, p.depth, c, first, count);
            if (why != plain_stop::done) return why;
        }
        if (last) block_fluxes(x, y, fx, fy, g.dx, first, count);
        block_update(p, x, y, fx, fy, first, count, last, cleared);
    }
    return plain_stop::done;
}

}  // namespace

plain_stop plain_explicit_route(const ov_grid& g, const plain_pass& p, double dt, double& cleared) {
    cleared = 0.0;
    double elapsed = 0.0;
    for (;;) {
        const double next = elapsed + p.sub;
        const bool last = std::fabs(next - dt) < 0.0001 || next > dt;
        const plain_stop why = one_substep(g, p, last, cleared);
        if (why != plain_stop::done || last) return why;
        elapsed = next;
    }
}

}  // namespace zorva::ZORVA_KERNEL_ISA
