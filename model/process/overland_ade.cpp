// The alternating-direction overland router: method 2 sweeps one direction
// at a time, method 3 forms a predictor and a corrector per direction. Both
// halve their sub-step on a plain grid as the depth update asks; with lakes
// they route a step in one pass as long as no cell gives more than it holds,
// and otherwise in halving sub-steps. Called by ade_overland_route
// (overland_entry.cpp).
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "model/process/overland_face_laws.h"
#include "model/process/overland_kernels.h"

namespace zorva {

namespace {

// One grid direction: its sweep, its discharge field, the neighbour the
// discharge leaves to and the one that feeds each cell.
struct direction {
    void (*sweep)(const ov_grid&, const ov_lakes&, const double*, double*);
    double* q;
    const int* downstream;
    const int* feed;
    bool rows;
};

direction columns(const ov_router_io& io) { return {ade_sweep_x, io.flux_x, io.grid.right, io.grid.left, false}; }
direction rows(const ov_router_io& io) { return {ade_sweep_y, io.flux_y, io.grid.down, io.grid.up, true}; }

double outlet_drain(const ov_router_io& io, double* depth, double dt) {
    const int o = io.outlet_cell;
    return drain_outlet(depth[o], io.outslope, io.grid.rough[o], five_thirds, io.grid.dx, dt);
}

// A sub-step of a router on a grid without lakes: routes the depths over
// `sub` seconds, sets the outlet discharge and adds any water raised to zero
// depth to `cleanup`; false rejects the sub-step.
using ov_substep = bool (*)(const ov_router_io& io, int sweep, double sub, double& outlet_q, double& cleanup);

// Routes a step of dt in sub-steps, restarting from the saved depths with
// half the sub-step whenever one is rejected. The outlet discharge is the
// mean over the step, or with `whole_step_q` that of a single sub-step
// covering the whole step as it is.
ov_route_result route_halving(const ov_router_io& io, std::vector<double>& saved, int sweep, double dt,
                              ov_substep substep, bool whole_step_q) {
    const auto n = static_cast<std::size_t>(io.grid.ncells) + 1;
    if (saved.size() < n) saved.resize(n);
    std::copy(io.depth, io.depth + n, saved.begin());
    ov_route_result r;
    for (double sub = dt;; sub *= 0.5) {
        if (sub < 0.001) {
            r.too_small_step = true;
            r.outlet_q = -1.0;
            return r;
        }
        std::copy(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(n), io.depth);
        double elapsed = 0.0, volume = 0.0, q = 0.0, cleanup = 0.0;
        bool accepted = true;
        while (elapsed < dt && (accepted = substep(io, sweep, sub, q, cleanup))) {
            volume += q * sub;
            elapsed += sub;
        }
        if (!accepted) continue;
        r.outlet_q = whole_step_q && sub == dt ? q : volume / dt;
        r.cleanup_volume = cleanup;
        return r;
    }
}

// Method 2: both directions, each followed by the depth update that accepts
// or rejects the sub-step, then the outlet term.
bool sweep_substep(const ov_router_io& io, int sweep, double sub, double& outlet_q, double& cleanup) {
    const ov_grid& g = io.grid;
    for (const direction& d : sweep == 1 ? std::array{columns(io), rows(io)} : std::array{rows(io), columns(io)}) {
        d.sweep(g, io.lakes, io.depth, d.q);
        if (ade_depth_update(io.depth, io.change, g.ncells, d.q, d.feed, g.dx, sub, cleanup) != 0) return false;
    }
    outlet_q = io.outlet_drains ? outlet_drain(io, io.depth, sub) : 0.0;
    return true;
}

// Books the faces of lake cell i to ordinary neighbours with discharges q over dt.
void book_lake_faces(const ov_lakes& l, int i, int m, const direction& d, double dt) {
    const int up = d.feed[i];
    const int down = d.downstream[i];
    if (up != 0 && l.lake_of(up) == 0) {
        const double v = d.q[up] * dt;
        if (l.mode == ov_lake_mode::overland) {
            l.olakes[m].added_volume += v;
        } else {
            l.lake_volume[m] += v;
            (v > 0.0 ? l.lake_inflow[m] : l.lake_outflow[m]) += std::fabs(v);
        }
    }
    if (down != 0 && l.lake_of(down) == 0) {
        const double v = d.q[i] * dt;
        if (l.mode == ov_lake_mode::overland) {
            l.olakes[m].added_volume -= v;
        } else {
            l.lake_volume[m] -= v;
            (v >= 0.0 ? l.lake_outflow[m] : l.lake_inflow[m]) += std::fabs(v);
        }
    }
}

// The channel lake that gives water through face i (between i and its
// downstream neighbour) to an ordinary cell, 0 when none does.
int giving_lake(const ov_lakes& l, const direction& d, int i) {
    const int j = d.downstream[i];
    if (j == 0) return 0;
    const int mi = l.lake_of(i), mj = l.lake_of(j);
    if ((mi == 0) == (mj == 0)) return 0;
    if (mi != 0) return d.q[i] > 0.0 ? mi : 0;
    return d.q[i] < 0.0 ? mj : 0;
}

// A channel lake gives the surface no more than it holds: when the faces of
// one direction would take more from it over dt, each face it gives through
// is cut by the same share (its neighbour receives that much less). `given`
// is the caller's work space, one element per lake and element 0.
void cap_lake_faces(const ov_router_io& io, const direction& d, double dt, double* given) {
    const ov_lakes& l = io.lakes;
    if (l.mode != ov_lake_mode::channel) return;
    std::fill(given, given + l.nlakes + 1, 0.0);
    bool any = false;
    for (int i = 1; i <= io.grid.ncells; ++i)
        if (const int m = giving_lake(l, d, i)) {
            given[m] += std::fabs(d.q[i]) * dt;
            any = true;
        }
    if (!any) return;
    bool cut = false;
    for (int m = 1; m <= l.nlakes; ++m) {
        double& g = given[m];
        const double held = std::max(l.lake_volume[m], 0.0);
        cut |= g > held;
        g = g > held ? held / g : 1.0;
    }
    if (!cut) return;
    for (int i = 1; i <= io.grid.ncells; ++i)
        if (const int m = giving_lake(l, d, i)) d.q[i] *= given[m];
}

// Depth below which a depth a step lowered is no round-off but water the
// step took from a cell that did not hold it.
constexpr double rejected_depth = -1e-6;

// Method 2 with lakes: one pass of each direction over dt. The pass stops,
// returning false, as soon as a direction lowers an ordinary cell below the
// rejected depth.
bool sweep_one_pass(const ov_router_io& io, int sweep, double dt, double* given, double& outlet_q) {
    const ov_grid& g = io.grid;
    const double f = dt / (g.dx * g.dx);
    outlet_q = 0.0;
    for (const direction& d : sweep == 1 ? std::array{rows(io), columns(io)} : std::array{columns(io), rows(io)}) {
        d.sweep(g, io.lakes, io.depth, d.q);
        cap_lake_faces(io, d, dt, given);
        bool took_too_much = false;
        for (int i = 1; i <= g.ncells; ++i) {
            const int m = io.lakes.lake_of(i);
            if (m != 0) {
                book_lake_faces(io.lakes, i, m, d, dt);
                continue;
            }
            double dh = (d.q[d.feed[i]] - d.q[i]) * f;
            if (!d.rows && io.outlet_drains && i == io.outlet_cell) {
                // The outlet term follows the depth before this update; it takes at most what the cell holds.
                outlet_q = outlet_discharge(io.depth[i], io.outslope, g.rough[i], five_thirds, g.dx);
                const double drain = std::min(outlet_q * f, std::max(io.depth[i] + dh, 0.0));
                outlet_q = drain / f;
                dh -= drain;
            }
            io.change[i] = dh;
            io.depth[i] += dh;
            took_too_much |= dh < 0.0 && io.depth[i] <= rejected_depth;
        }
        if (took_too_much) return false;
    }
    return true;
}

// Method 3: per direction a predictor from the depths, a corrector from the
// predicted depths and the mean of both discharges applied. With `checked`
// the pass stops, returning false, as soon as a direction lowers a cell below
// the rejected depth.
bool predictor_corrector(const ov_router_io& io, int sweep, double dt, bool checked, double& outlet_q,
                         double* given = nullptr) {
    const ov_grid& g = io.grid;
    const ov_lakes& l = io.lakes;
    const double f = dt / (g.dx * g.dx);
    const auto n = static_cast<std::size_t>(g.ncells) + 1;
    outlet_q = 0.0;
    for (const direction& d : sweep == 1 ? std::array{rows(io), columns(io)} : std::array{columns(io), rows(io)}) {
        d.sweep(g, l, io.depth, d.q);
        if (given) cap_lake_faces(io, d, dt, given);
        for (int i = 1; i <= g.ncells; ++i)
            io.work[i] = io.depth[i] + (l.lake_of(i) != 0 ? 0.0 : (d.q[d.feed[i]] - d.q[i]) * f);
        if (d.rows && io.outlet_drains) outlet_drain(io, io.work, dt);
        std::copy(d.q, d.q + n, io.predictor);
        d.sweep(g, l, io.work, d.q);
        for (std::size_t i = 1; i < n; ++i) d.q[i] = 0.5 * (io.predictor[i] + d.q[i]);
        if (given) cap_lake_faces(io, d, dt, given);
        bool took_too_much = false;
        for (int i = 1; i <= g.ncells; ++i) {
            const int m = l.lake_of(i);
            if (m == 0) {
                const double dh = (d.q[d.feed[i]] - d.q[i]) * f;
                io.depth[i] += dh;
                took_too_much |= dh < 0.0 && io.depth[i] <= rejected_depth;
            } else {
                book_lake_faces(l, i, m, d, dt);
            }
        }
        if (checked && took_too_much) return false;
        if (d.rows && io.outlet_drains) outlet_q = outlet_drain(io, io.depth, dt);
    }
    return true;
}

// Method 3 on a grid without lakes: a step whose faces take more water from
// a cell than it holds is unstable, so it is rejected before any depth goes
// negative and routed again in sub-steps of half the length, as method 2 does.
bool predictor_corrector_substep(const ov_router_io& io, int sweep, double sub, double& outlet_q, double&) {
    return predictor_corrector(io, sweep, sub, true, outlet_q);
}

// The lake water a restart of a lake step puts back: per lake the channel
// lake's volume and its step exchanges, or the overland lake's step volume.
std::size_t lake_state_size(const ov_lakes& l) {
    if (l.mode == ov_lake_mode::channel) return 3 * (static_cast<std::size_t>(l.nlakes) + 1);
    return static_cast<std::size_t>(l.nolakes) + 1;
}

void save_lake_state(const ov_lakes& l, double* keep) {
    if (l.mode == ov_lake_mode::channel) {
        const auto nl = static_cast<std::ptrdiff_t>(l.nlakes) + 1;
        std::copy(l.lake_volume, l.lake_volume + nl, keep);
        std::copy(l.lake_inflow, l.lake_inflow + nl, keep + nl);
        std::copy(l.lake_outflow, l.lake_outflow + nl, keep + 2 * nl);
    } else {
        for (int m = 1; m <= l.nolakes; ++m) keep[m] = l.olakes[m].added_volume;
    }
}

void restore_lake_state(const ov_lakes& l, const double* keep) {
    if (l.mode == ov_lake_mode::channel) {
        const auto nl = static_cast<std::ptrdiff_t>(l.nlakes) + 1;
        std::copy(keep, keep + nl, l.lake_volume);
        std::copy(keep + nl, keep + 2 * nl, l.lake_inflow);
        std::copy(keep + 2 * nl, keep + 3 * nl, l.lake_outflow);
    } else {
        for (int m = 1; m <= l.nolakes; ++m) l.olakes[m].added_volume = keep[m];
    }
}

// A step with lakes: one pass over the whole step while no ordinary cell
// gives more than it holds; otherwise the step is routed again from the saved
// depths and lake water in sub-steps of half the length, the lakes' surfaces
// standing where they stood at the start of the step. `saved` holds the
// depths, the lake water and the lakes' work space.
ov_route_result route_lakes_halving(const ov_router_io& io, std::vector<double>& saved, int method, int sweep,
                                    double dt) {
    const ov_lakes& l = io.lakes;
    const auto n = static_cast<std::size_t>(io.grid.ncells) + 1;
    const std::size_t nl = static_cast<std::size_t>(l.nlakes) + 1;
    if (saved.size() < n + lake_state_size(l) + nl) saved.resize(n + lake_state_size(l) + nl);
    double* depth = saved.data();
    double* lake_state = depth + n;
    double* given = lake_state + lake_state_size(l);
    std::copy(io.depth, io.depth + n, depth);
    save_lake_state(l, lake_state);
    ov_route_result r;
    for (double sub = dt;; sub *= 0.5) {
        if (sub < 0.001) {
            r.too_small_step = true;
            r.outlet_q = -1.0;
            return r;
        }
        if (sub < dt) {
            std::copy(depth, depth + n, io.depth);
            restore_lake_state(l, lake_state);
        }
        double elapsed = 0.0, volume = 0.0, q = 0.0;
        bool accepted = true;
        while (elapsed < dt && (accepted = method == 2 ? sweep_one_pass(io, sweep, sub, given, q)
                                                       : predictor_corrector(io, sweep, sub, true, q, given))) {
            volume += q * sub;
            elapsed += sub;
        }
        if (!accepted) continue;
        r.outlet_q = sub == dt ? q : volume / dt;
        return r;
    }
}

}  // namespace

ov_route_result ade_route(const ov_router_io& io, std::vector<double>& saved, int method, int sweep, double dt) {
    const ov_lakes& l = io.lakes;
    if (l.mode == ov_lake_mode::channel) {
        for (int m = 1; m <= l.nlakes; ++m) l.lake_inflow[m] = l.lake_outflow[m] = 0.0;
    }
    ov_route_result r;
    if (method == 2 && l.mode == ov_lake_mode::plain) {
        r = route_halving(io, saved, sweep, dt, sweep_substep, false);
        if (r.too_small_step) return r;
    } else if (method == 3 && l.mode == ov_lake_mode::plain) {
        r = route_halving(io, saved, sweep, dt, predictor_corrector_substep, true);
        if (r.too_small_step) return r;
    } else if (method == 2 || method == 3) {
        r = route_lakes_halving(io, saved, method, sweep, dt);
        if (r.too_small_step) return r;
    }
    r.cleanup_volume += clear_negative_depths(io.grid, l, io.depth);
    if (io.lowspots.count > 0) lowspot_flow(io.lowspots, io.grid.elevation, io.depth, dt, io.grid.dx);
    return r;
}

}  // namespace zorva
