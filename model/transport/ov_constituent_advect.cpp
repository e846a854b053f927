// Advection and dispersion of one overland constituent over the grid: two
// directional passes, each a predictor and a corrector over the faces a cell
// shares with its upper (or left) neighbour. Called through transport_constituent
// by the constituent steps' entry adapter.
#include <algorithm>

#include "model/transport/ov_constituent_kernels.h"

namespace zorva::ov_kernels {

namespace {

// One direction: the neighbour across the face a cell owns with it (upper or
// left, 0 at the edge), the neighbour across the opposite face, and the
// discharge (m3/s) of each cell's face towards `next`.
struct pass_direction {
    const int* feed = nullptr;
    const int* next = nullptr;
    const double* q = nullptr;
};

// Mass rate (g/s) over the face from j into i of concentrations c: dispersion
// by the smaller of the two cells' dispersion x depth (dh, 0 on a dry cell),
// advection by the upwind concentration. q is the face's discharge from j
// towards i.
inline double open_face(const double* c, const double* dh, double q, int j, int i) {
    const double dispersion = (c[j] - c[i]) * std::min(dh[j], dh[i]);
    return dispersion + (q > 0.0 ? c[j] : c[i]) * q;
}

// The same over a face with a lake cell on one side or both (lj and li the
// lakes of j and i, 0 for an ordinary cell): no dispersion, the lake's
// concentration carried when the water leaves the lake, nothing between two
// lake cells.
inline double lake_face(const ov_constituent_view& v, const double* c, double q, int j, int i, int lj, int li) {
    if (lj != 0 && li != 0) return 0.0;
    const double up = q > 0.0 ? (lj != 0 ? v.lake_conc[lj] : c[j]) : (li != 0 ? v.lake_conc[li] : c[i]);
    return up * q;
}

// Concentration of mass m on a cell of depth h; 0 on a dry cell or for a negative mass.
inline double concentration(double m, double h, double dx) {
    return h > ov_dry_depth && m >= 0.0 ? m / (dx * h * dx) : 0.0;
}

// Cuts the corrected face rates so that no cell gives its neighbours more
// than it holds after its share of the interval's removals: on a nearly dry
// cell the predicted concentration can ask for far more. In the first pass a
// cell also keeps what the second pass's half of its removals takes, so the
// mass its infiltration, uptake and channel tallies claim is never given to
// the neighbours as well. The faces a cell feeds are cut in the ratio of what
// it holds to what they would take; a lake cell's water is the lake's and is
// not limited here. `ratio` is scratch.
template <bool with_lakes, bool final_pass>
void limit_outflow(const ov_constituent_view& v, const pass_direction& p, double dt, double* flux, double* ratio) {
    const int n = v.ncells;
    for (int i = 0; i <= n; ++i) ratio[i] = 0.0;
    for (int i = 1; i <= n; ++i) {
        const int j = p.feed[i];
        if (j == 0) continue;
        const double m = flux[i] * dt;
        if (m > 0.0) ratio[j] += m;
        if (m < 0.0) ratio[i] -= m;
    }
    for (int i = 1; i <= n; ++i) {
        const double half = 0.5 * v.con_work_source[i] * dt;
        const double kept = final_pass ? 0.0 : std::min(half, 0.0);
        const double held = std::max(v.ov_mass[i] + half + kept, 0.0);
        bool lake = false;
        if constexpr (with_lakes) lake = v.lake_cell[i] != 0;
        ratio[i] = (lake || ratio[i] <= held) ? 1.0 : held / ratio[i];
    }
    for (int i = 1; i <= n; ++i) {
        const int j = p.feed[i];
        if (j == 0) continue;
        const double r = flux[i] > 0.0 ? ratio[j] : ratio[i];
        if (r != 1.0) flux[i] *= r;
    }
}

// Cuts the rates of the faces over which lakes give the land water so that
// no lake gives more than it holds (its mass and what it has taken from, or
// given to, the land since its pools were last released): a lake nearly
// empty of water has a concentration far above what its water can carry.
void limit_lake_outflow(const ov_constituent_view& v, const pass_direction& p, double dt, double* flux) {
    if (!v.lake_mass || !v.lake_scratch) return;
    const int* lake = v.lake_cell;
    double* out = v.lake_scratch;
    for (int L = 0; L <= v.nlakes; ++L) out[L] = 0.0;
    for (int i = 1; i <= v.ncells; ++i) {
        const int j = p.feed[i];
        if (j == 0 || (lake[j] != 0) == (lake[i] != 0)) continue;
        const double m = flux[i] * dt;
        if (lake[j] != 0 && m > 0.0) out[lake[j]] += m;
        if (lake[i] != 0 && m < 0.0) out[lake[i]] -= m;
    }
    for (int L = 1; L <= v.nlakes; ++L) {
        const double held = std::max(v.lake_mass[L] + v.lake_ov_inflow_mass[L], 0.0);
        out[L] = out[L] > held ? held / out[L] : 1.0;
    }
    for (int i = 1; i <= v.ncells; ++i) {
        const int j = p.feed[i];
        if (j == 0 || (lake[j] != 0) == (lake[i] != 0)) continue;
        if (lake[j] != 0 && flux[i] > 0.0) flux[i] *= out[lake[j]];
        if (lake[i] != 0 && flux[i] < 0.0) flux[i] *= out[lake[i]];
    }
}

// One directional pass. `flux` holds each cell's feed-face rate, `predicted`
// the predictor's concentrations, `dh` dispersion x depth. With `final_pass`
// a mass that ends below zero is set to zero; the mass so added is returned.
template <bool with_lakes, bool final_pass>
double advect_pass(const ov_constituent_view& v, const pass_direction& p, double dt, double* flux, double* predicted,
                   const double* dh) {
    const int n = v.ncells;
    const double dx = v.dx;
    const double* h = v.ov_depth;
    const double* source = v.con_work_source;
    const int* lake = v.lake_cell;
    double* mass = v.ov_mass;
    double* conc = v.ov_conc;
    flux[0] = 0.0;  // the face beyond the edge

    for (int i = 1; i <= n; ++i) {
        const int j = p.feed[i];
        double f = 0.0;
        if (j != 0) {
            if constexpr (with_lakes) {
                if ((lake[j] | lake[i]) != 0) {
                    flux[i] = lake_face(v, conc, p.q[j], j, i, lake[j], lake[i]);
                    continue;
                }
            }
            f = open_face(conc, dh, p.q[j], j, i);
        }
        flux[i] = f;
    }
    for (int i = 1; i <= n; ++i) {
        if constexpr (with_lakes) {
            if (lake[i] != 0) {
                predicted[i] = conc[i];
                continue;
            }
        }
        const double m = (0.5 * source[i] + flux[i] - flux[p.next[i]]) * dt + mass[i];
        predicted[i] = concentration(m, h[i], dx);
    }
    for (int i = 1; i <= n; ++i) {
        const int j = p.feed[i];
        if (j == 0) continue;
        if constexpr (with_lakes) {
            const int lj = lake[j];
            const int li = lake[i];
            if ((lj | li) != 0) {
                flux[i] = 0.5 * (lake_face(v, predicted, p.q[j], j, i, lj, li) + flux[i]);
                continue;
            }
        }
        flux[i] = 0.5 * (open_face(predicted, dh, p.q[j], j, i) + flux[i]);
    }
    limit_outflow<with_lakes, final_pass>(v, p, dt, flux, predicted);
    if constexpr (with_lakes) {
        limit_lake_outflow(v, p, dt, flux);
        // The lake takes (or gives) the averaged rate over the interval.
        for (int i = 1; i <= n; ++i) {
            const int j = p.feed[i];
            if (j == 0) continue;
            if (lake[i] != 0 && lake[j] == 0) v.lake_ov_inflow_mass[lake[i]] += flux[i] * dt;
            if (lake[j] != 0 && lake[i] == 0) v.lake_ov_inflow_mass[lake[j]] -= flux[i] * dt;
        }
    }
    double clipped = 0.0;
    for (int i = 1; i <= n; ++i) {
        if constexpr (with_lakes) {
            if (lake[i] != 0) continue;
        }
        double m = (0.5 * source[i] + flux[i] - flux[p.next[i]]) * dt + mass[i];
        if constexpr (final_pass) {
            if (m < 0.0) {
                clipped -= m;
                m = 0.0;
            }
        }
        mass[i] = m;
        conc[i] = concentration(m, h[i], dx);
    }
    return clipped;
}

template <bool with_lakes>
double advect_both(const ov_constituent_view& v, const pass_direction& first, const pass_direction& second,
                   double dt) {
    double* flux = v.work[0];
    double* predicted = v.work[1];
    double* dh = v.work[2];
    dh[0] = 0.0;
    for (int i = 1; i <= v.ncells; ++i) {
        const double h = v.ov_depth[i];
        dh[i] = h > ov_dry_depth ? v.ov_disp_coef[i] * h : 0.0;
    }
    advect_pass<with_lakes, false>(v, first, dt, flux, predicted, dh);
    return advect_pass<with_lakes, true>(v, second, dt, flux, predicted, dh);
}

}  // namespace

ov_advect_result ov_constituent_advect(const ov_constituent_view& v, int sweep, double dt) {
    const pass_direction rows{v.cell_up, v.cell_down, v.ov_flux_y};
    const pass_direction columns{v.cell_left, v.cell_right, v.ov_flux_x};
    const pass_direction& first = sweep == 1 ? rows : columns;
    const pass_direction& second = sweep == 1 ? columns : rows;
    ov_advect_result r;
    r.clipped_mass = v.lakes_on ? advect_both<true>(v, first, second, dt) : advect_both<false>(v, first, second, dt);
    return r;
}

}  // namespace zorva::ov_kernels
