// Water-quality routing of one constituent through the channel network:
// advection with the water each node passed on during the interval,
// dispersion between neighbouring nodes, the node and lake sources, and the
// exchange with the lakes. Explicit, with an adaptive sub-step, a predictor
// and an averaging iteration per sub-step.
//
// The water does not change over the call, so it is copied once, node-keyed,
// with what the sub-steps would otherwise recompute (node volumes, the
// dispersion products of each pair of nodes); every sub-step and iteration
// then walks contiguous arrays.
#include <algorithm>
#include <cmath>
#include <limits>

#include "model/core/link_kinds.h"
#include "model/transport/chan_wq_kernels.h"

namespace zorva::chan_wq {

namespace {

constexpr double smallest_substep = 0.1;    // s
constexpr double largest_ratio = 0.5;       // of the volume a node may pass on in one sub-step
constexpr double empty_node_ratio = 5.0;    // a node that fills from empty
constexpr double least_node_volume = 1e-6;  // m3
constexpr double converged = 1e-6;          // g/m3
constexpr int most_iterations = 100;        // per call
constexpr double dry_pair = std::numeric_limits<double>::quiet_NaN();

template <class Fn>
void each_routed_node(const wq_network& net, Fn fn) {
    for (int j = net.nlinks; j >= 1; --j) {
        if (!constituent_link(net.link_type[j])) continue;
        for (int i = net.nx1[j]; i >= 1; --i) fn(i, j, net.key(i, j));
    }
}

double below_zero_to_zero(double v) { return v < -wq_tiny ? 0.0 : v; }

// The dispersion product of two neighbouring nodes, or dry_pair when either
// had no water at the start of the interval.
double pair_product(const double* E, int up, int down, double a_up, double a_down) {
    return a_up > 0.0 && a_down > 0.0 ? std::min(E[up] * a_up, E[down] * a_down) : dry_pair;
}

// The interval's water node-keyed, and the dispersion products of the node pairs.
void hoist_water(const wq_network& net, const wq_nodes& w) {
    for (int j = 1; j <= net.nlinks; ++j) {
        const double dx = net.link_dx[j];
        const bool routed = constituent_link(net.link_type[j]);
        for (int i = 1; i <= net.nx1[j]; ++i) {
            const int k = net.key(i, j);
            w.qp[k] = net.qp_vol[i][j];
            if (!routed) continue;
            w.area_adt[k] = net.area_old[i][j];
            w.gain[k] = net.area[i][j] - net.area_old[i][j];
            w.full[k] = net.area[i][j] * dx;
            w.volume[k] = w.area_adt[k] * dx;
        }
        if (lake_link(net.link_type[j])) continue;
        for (int i = 2; i <= net.nx1[j]; ++i)
            w.pair_disp[net.key(i - 1, j)] = pair_product(w.disp_coef, net.key(i - 1, j), net.key(i, j),
                                                          net.area_old[i - 1][j], net.area_old[i][j]);
        for (int n = 1; n <= net.nuslinks[j]; ++n) {
            const int u = net.uslinks[j][n];
            if (structure_link(net.link_type[u]) || lake_link(net.link_type[u])) continue;
            // A structure holds no concentration: nothing disperses into it.
            w.pair_disp[net.last(u)] =
                structure_link(net.link_type[j])
                    ? dry_pair
                    : pair_product(w.disp_coef, net.last(u), net.key(1, j), net.area_old[net.nx1[u]][u],
                                   net.area_old[1][j]);
        }
    }
}

// Where the fluxes of one pass go: the predictor writes them as they are,
// an iteration averages each with the one before and keeps the mean in both.
struct flux_out {
    double* adv;
    double* disp;
    double* prev_adv;   // null in the predictor
    double* prev_disp;

    void put(int k, double f, double g) const {
        if (prev_adv) {
            f = 0.5 * (f + prev_adv[k]);
            g = 0.5 * (g + prev_disp[k]);
            prev_adv[k] = f;
            prev_disp[k] = g;
        }
        adv[k] = f;
        disp[k] = g;
    }
    // A value that is already final (no averaging).
    void put_final(int k, double f, double g) const {
        if (prev_adv) {
            prev_adv[k] = f;
            prev_disp[k] = g;
        }
        adv[k] = f;
        disp[k] = g;
    }
};

// Advective and dispersive flux from node `up` to the node `down` below it,
// Q being the water `up` passed on and m their dispersion product.
void node_pair_fluxes(const flux_out& o, const double* c, int up, int down, double Q, double m, double dx,
                      double share) {
    const double f = (Q >= 0.0 ? c[up] : c[down]) * Q * share;
    o.put(up, f, std::isnan(m) ? 0.0 : (c[up] - c[down]) * m / dx);
}

// The last nodes of the links flowing into lake link j carry their water into the lake.
void lake_inflow_fluxes(const wq_network& net, const wq_nodes& w, const flux_out& o, const double* c,
                        const double* lake_conc, int j, double share) {
    for (int n = 1; n <= net.nuslinks[j]; ++n) {
        const int u = net.uslinks[j][n];
        if (structure_link(net.link_type[u])) continue;
        const int up = net.last(u);
        if (lake_link(net.link_type[u])) {
            o.put(up, 0.0, 0.0);
            continue;
        }
        const double Q = w.qp[up];
        double f = 0.0;
        if (Q > wq_tiny)
            f = c[up] * Q * share;
        else if (Q < -wq_tiny)
            f = lake_conc[net.link_lake[j]] * Q * share;
        o.put(up, f, 0.0);
    }
}

enum class structure_pass { none, from_lake, through };

// How structure link j passes mass this interval: nothing without flow, the
// lake's water at the lake's concentration when its neighbour against the
// flow is a lake (returned in `lake_link_of`), otherwise whatever mass enters
// it (set by pass_through once its inflows are known).
structure_pass structure_mode(const wq_network& net, const wq_nodes& w, int j, int& lake_link_of) {
    const double q1 = w.qp[net.key(1, j)];
    if (q1 > -wq_tiny && q1 < wq_tiny) return structure_pass::none;
    const int s = q1 >= wq_tiny ? (net.nuslinks[j] >= 1 ? net.uslinks[j][1] : 0) : net.dslink[j];
    lake_link_of = s;
    return s >= 1 && lake_link(net.link_type[s]) ? structure_pass::from_lake : structure_pass::through;
}

// The channels above structure j, which draws on lake link s, pass it
// nothing; under reverse flow (s below j) the first of them takes the lake's
// water that the structure carries back.
void lake_water_upstream(const wq_network& net, const flux_out& o, int j, int s) {
    for (int n = 1; n <= net.nuslinks[j]; ++n) {
        const int u = net.uslinks[j][n];
        if (!constituent_link(net.link_type[u])) continue;
        o.put_final(net.last(u), n == 1 && s == net.dslink[j] ? o.adv[net.last(j)] : 0.0, 0.0);
    }
}

structure_pass structure_fluxes(const wq_network& net, const wq_nodes& w, const flux_out& o, const double* lake_conc,
                                int j, double share) {
    int s = 0;
    const structure_pass mode = structure_mode(net, w, j, s);
    for (int i = 1; mode != structure_pass::through && i <= net.nx1[j]; ++i) {
        const int k = net.key(i, j);
        o.put(k, mode == structure_pass::none ? 0.0 : w.qp[k] * lake_conc[net.link_lake[s]] * share, 0.0);
    }
    if (mode == structure_pass::from_lake) lake_water_upstream(net, o, j, s);
    return mode;
}

bool passes_through(const wq_network& net, const wq_nodes& w, int j) {
    int s = 0;
    return structure_link(net.link_type[j]) && structure_mode(net, w, j, s) == structure_pass::through;
}

// The mass that entered structure link j over the sub-step leaves its last
// node for the link (or lake) below. A structure above it that passes mass
// on is settled first, so that a chain of structures carries this sub-step's
// mass whatever the order of their link numbers.
void pass_through(const wq_network& net, const wq_nodes& w, const flux_out& o, int j) {
    double f = 0.0;
    for (int n = 1; n <= net.nuslinks[j]; ++n) {
        const int u = net.uslinks[j][n];
        if (lake_link(net.link_type[u])) continue;
        if (passes_through(net, w, u)) pass_through(net, w, o, u);
        f += o.adv[net.last(u)];
    }
    o.put_final(net.last(j), f, 0.0);
}

// The fluxes from the upstream links of link j into its first node and, with
// `inner`, between its own nodes.
void link_fluxes(const wq_network& net, const wq_nodes& w, const flux_out& o, const double* c,
                 const double* lake_conc, int j, double share, bool inner) {
    const double dx = net.link_dx[j];
    const double* qp = w.qp;
    const double* m = w.pair_disp;
    const int first = net.key(1, j);
    for (int k = net.last(j) - 1; inner && k >= first; --k) node_pair_fluxes(o, c, k, k + 1, qp[k], m[k], dx, share);
    for (int n = 1; n <= net.nuslinks[j]; ++n) {
        const int u = net.uslinks[j][n];
        if (structure_link(net.link_type[u])) continue;
        const int up = net.last(u);
        if (lake_link(net.link_type[u])) {
            // The lake's outflow into this link: its water at the lake's
            // concentration, or under reverse flow this node's water.
            const double Q = qp[first];
            o.put(up, (Q >= 0.0 ? lake_conc[net.link_lake[u]] : c[first]) * Q * share, 0.0);
            continue;
        }
        node_pair_fluxes(o, c, up, first, qp[up], m[up], dx, share);
    }
}

// The fluxes at the ends of the links (into their first nodes, into the
// lakes, through the structures) and inside the structure links. The fluxes
// inside the routed links are made by chan_wq_update, node by node.
void chan_wq_fluxes(const wq_network& net, const wq_nodes& w, const flux_out& o, const double* c,
                    const double* lake_conc, double share) {
    bool passes = false;
    for (int j = net.nlinks; j >= 1; --j) {
        const int type = net.link_type[j];
        if (lake_link(type)) {
            lake_inflow_fluxes(net, w, o, c, lake_conc, j, share);
            continue;
        }
        if (structure_link(type)) {
            if (structure_fluxes(net, w, o, lake_conc, j, share) != structure_pass::through) continue;
            passes = true;
        }
        link_fluxes(net, w, o, c, lake_conc, j, share, structure_link(type));
    }
    if (!passes) return;
    // From the lowest structure of each chain, which settles those above it.
    for (int j = 1; j <= net.nlinks; ++j) {
        const int d = net.dslink[j];
        if (passes_through(net, w, j) && !(d >= 1 && passes_through(net, w, d))) pass_through(net, w, o, j);
    }
}

// The largest share of its mass dispersion may move out of a node over a
// sub-step of dt: a node exchanges with a neighbour on either side, so twice
// the pair's share bounds it. Beyond half, the averaged scheme no longer
// converges and takes from a node more than it holds.
double largest_dispersion_ratio(const wq_network& net, const wq_nodes& w, double dt) {
    double rmax = 0.0;
    const auto pair = [&](int up, int down, double dx) {
        const double m = w.pair_disp[up];
        if (std::isnan(m) || !(m > 0.0)) return;
        for (const int k : {up, down})
            if (w.volume[k] > least_node_volume) rmax = std::max(rmax, 2.0 * m * dt / (dx * w.volume[k]));
    };
    for (int j = net.nlinks; j >= 1; --j) {
        if (!constituent_link(net.link_type[j])) continue;
        const double dx = net.link_dx[j];
        for (int k = net.key(1, j); k < net.last(j); ++k) pair(k, k + 1, dx);
        for (int n = 1; n <= net.nuslinks[j]; ++n) {
            const int u = net.uslinks[j][n];
            if (constituent_link(net.link_type[u])) pair(net.last(u), net.key(1, j), dx);
        }
    }
    return rmax;
}

// The largest share of its volume a node passes on in a sub-step of dt.
double largest_flow_ratio(const wq_network& net, const wq_nodes& w, double dt, double D) {
    double rmax = largest_dispersion_ratio(net, w, dt);
    for (int j = net.nlinks; j >= 1; --j) {
        if (!constituent_link(net.link_type[j])) continue;
        for (int k = net.key(1, j); k <= net.last(j); ++k) {
            const double moved = w.qp[k] * dt / D;
            double r = moved;
            if (w.volume[k] > least_node_volume)
                r = moved / w.volume[k];
            else if (w.full[k] > least_node_volume)
                r = empty_node_ratio;
            // Reverse flow drains a node as fast as forward flow: the magnitude limits the sub-step.
            rmax = std::max(rmax, std::fabs(r));
        }
    }
    return rmax;
}

void advance_water(const wq_network& net, const wq_nodes& w, const wq_lakes& lakes, double dt, double D) {
    for (int j = net.nlinks; j >= 1; --j) {
        if (!constituent_link(net.link_type[j])) continue;
        const double dx = net.link_dx[j];
        for (int k = net.key(1, j); k <= net.last(j); ++k) {
            w.area_adt[k] += w.gain[k] * dt / D;
            w.volume[k] = w.area_adt[k] * dx;
        }
    }
    if (!lakes.on) return;
    for (int l = 1; l <= lakes.nlakes; ++l) lakes.volume_adt[l] += (lakes.volume[l] - lakes.volume_old[l]) * dt / D;
}

// The fluxes between the nodes first..last of one routed link from the
// concentrations c, averaged with those held in F and G in an iteration.
template <bool averaging>
void inner_fluxes(const double* __restrict c, const double* __restrict qp, const double* __restrict pd,
                  double* __restrict F, double* __restrict G, int first, int last, double dx, double share) {
    for (int k = first; k < last; ++k) {
        const double Q = qp[k];
        double f = (Q >= 0.0 ? c[k] : c[k + 1]) * Q * share;
        // A dry pair (NaN) has no dispersion; it divides only when needed.
        double g = std::isnan(pd[k]) ? 0.0 : (c[k] - c[k + 1]) * pd[k] / dx;
        if constexpr (averaging) {
            f = 0.5 * (f + F[k]);
            g = 0.5 * (g + G[k]);
        }
        F[k] = f;
        G[k] = g;
    }
}

// Node k's new mass and concentration from its mass change dm; true when the
// concentration moved by more than the iteration tolerance.
inline bool settle_substep(const double* __restrict V, const double* __restrict start, double* __restrict conc,
                           double* __restrict mass, double* __restrict dropped, int k, double dm) {
    const double m = start[k] + dm;
    // A node without water keeps its mass until water comes back.
    const double c = V[k] >= wq_tiny ? m / V[k] : 0.0;
    const bool moved = std::fabs(c - conc[k]) > converged;
    conc[k] = below_zero_to_zero(c);
    mass[k] = below_zero_to_zero(m);
    dropped[k] = m < -wq_tiny ? -m : 0.0;
    return moved;
}

// The fluxes of a pass as update_nodes writes them: advective (mass over the
// sub-step) and dispersive (a rate), each with the other array of an
// iteration that keeps the same values (null in the predictor).
struct pass_fluxes {
    double* F;
    double* G;
    double* F_mirror;
    double* G_mirror;
};

// Cuts the outflow a flux carries out of a node (the flux times `sign` is
// the mass leaving per `scale`: 1 for advective mass, dt for a dispersive
// rate) by at most the shortfall; both arrays of an iteration keep the cut
// value. Returns the mass cut.
double cut_flux(double* flux, double* mirror, int k, double sign, double scale, double short_of) {
    const double out = sign * flux[k] * scale;
    if (!(out > 0.0) || !(short_of > 0.0)) return 0.0;
    const double cut = std::min(out, short_of);
    flux[k] -= sign * cut / scale;
    if (mirror) mirror[k] = flux[k];
    return cut;
}

// A structure that passes on what enters it carries a cut of its inflow on
// to whatever lies below it, down a chain of such structures.
void carry_cut_through(const wq_network& net, const wq_nodes& w, const pass_fluxes& p, int j, double cut) {
    for (int d = net.dslink[j]; d >= 1 && passes_through(net, w, d); d = net.dslink[d]) {
        const int k = net.last(d);
        p.F[k] -= cut;
        if (p.F_mirror) p.F_mirror[k] = p.F[k];
    }
}

// The mass change over the sub-step of node k, the first or a later node of
// routed link j, from the fluxes as they stand.
double node_change(const wq_network& net, const wq_nodes& w, const pass_fluxes& p, int j, int k, double dt) {
    const double* F = p.F;
    const double* G = p.G;
    double dm = (w.source_rate[k] - G[k]) * dt - F[k];
    if (k > net.key(1, j)) return dm + (G[k - 1] * dt + F[k - 1]);
    for (int n = 1; n <= net.nuslinks[j]; ++n) {
        const int up = net.last(net.uslinks[j][n]);
        dm += G[up] * dt + F[up];
    }
    return dm;
}

// A node never gives more than it holds: where its outflows would take it
// below zero they are cut by the shortfall (in both arrays of an
// iteration), so its neighbours and the lakes receive what left and no mass
// is made by clearing a negative node. The flow down the link goes first
// (from the last node into the link, lake or structure below), advection
// before dispersion; then the flow back up the link or, from the first node,
// into the links above. The node's mass change dm is corrected to match.
// Returns true when a cut flux may have reached a node this pass has
// already weighed.
bool limit_node_outflow(const wq_network& net, const wq_nodes& w, const double* __restrict start,
                        const pass_fluxes& p, int j, int k, double dt, double& dm) {
    double short_of = -(start[k] + dm);
    if (!(short_of > wq_tiny)) return false;
    const auto cut = [&](double* flux, double* mirror, int at, double sign, double scale) {
        if (!(short_of > 0.0) || !(scale > 0.0)) return false;
        const double c = cut_flux(flux, mirror, at, sign, scale, short_of);
        dm += c;
        short_of -= c;
        return c > 0.0;
    };
    const int first = net.key(1, j);
    const bool at_end = k == net.last(j);
    const double before = p.F[k];
    bool weighed = cut(p.F, p.F_mirror, k, 1.0, 1.0);
    if (at_end && weighed) carry_cut_through(net, w, p, j, before - p.F[k]);
    weighed = cut(p.G, p.G_mirror, k, 1.0, dt) || weighed;
    weighed = weighed && at_end;  // down the link the node below is still to be weighed
    if (k > first) {
        weighed = cut(p.F, p.F_mirror, k - 1, -1.0, 1.0) || weighed;
        return cut(p.G, p.G_mirror, k - 1, -1.0, dt) || weighed;
    }
    for (int n = 1; n <= net.nuslinks[j]; ++n) {
        const int u = net.uslinks[j][n];
        if (passes_through(net, w, u)) continue;  // it carries nothing back up
        weighed = cut(p.F, p.F_mirror, net.last(u), -1.0, 1.0) || weighed;
        weighed = cut(p.G, p.G_mirror, net.last(u), -1.0, dt) || weighed;
    }
    return weighed;
}

constexpr int most_limit_passes = 100;  // a cut reaching back through the network, node by node

template <class Fn>
void each_routed_node_down(const wq_network& net, Fn fn) {
    for (int j = net.nlinks; j >= 1; --j) {
        if (!constituent_link(net.link_type[j]) || net.nx1[j] < 1) continue;
        for (int k = net.key(1, j); k <= net.last(j); ++k) fn(j, k);
    }
}

// One pass over the routed links: the fluxes between the nodes of each link
// from the concentrations c, averaged with those before when `o` holds them,
// and each node's mass change over the sub-step from the masses `start` into
// `mass` and `conc` (which may be c itself: every flux is made before a
// concentration is rewritten). Values below zero are dropped.
// Returns true when a concentration moved by more than the tolerance.
template <bool averaging>
bool update_nodes(const wq_network& net, const wq_nodes& w, const flux_out& o, const double* c, const double* start,
                  double* conc, double* mass, double dt, double share) {
    // The fluxes at the links' ends are in both arrays of an iteration.
    double* F = averaging ? o.prev_adv : o.adv;
    double* G = averaging ? o.prev_disp : o.disp;
    const pass_fluxes p{F, G, averaging ? o.adv : nullptr, averaging ? o.disp : nullptr};
    for (int j = net.nlinks; j >= 1; --j) {
        if (!constituent_link(net.link_type[j]) || net.nx1[j] < 1) continue;
        inner_fluxes<averaging>(c, w.qp, w.pair_disp, F, G, net.key(1, j), net.last(j), net.link_dx[j], share);
    }
    double* dm = w.change;
    bool weigh_again = false;
    each_routed_node_down(net, [&](int j, int k) {
        dm[k] = node_change(net, w, p, j, k, dt);
        weigh_again = limit_node_outflow(net, w, start, p, j, k, dt, dm[k]) || weigh_again;
    });
    // A cut that reached a node already weighed: weigh them all again until none does.
    for (int pass = 1; weigh_again; ++pass) {
        weigh_again = false;
        const bool limit = pass < most_limit_passes;
        each_routed_node_down(net, [&](int j, int k) {
            dm[k] = node_change(net, w, p, j, k, dt);
            if (limit) weigh_again = limit_node_outflow(net, w, start, p, j, k, dt, dm[k]) || weigh_again;
        });
    }
    bool moved = false;
    each_routed_node_down(net, [&](int, int k) {
        moved = settle_substep(w.volume, start, conc, mass, w.dropped, k, dm[k]) || moved;
    });
    return moved;
}

bool chan_wq_update(const wq_network& net, const wq_nodes& w, const flux_out& o, const double* c,
                    const double* start, double* conc, double* mass, double dt, double share) {
    return o.prev_adv ? update_nodes<true>(net, w, o, c, start, conc, mass, dt, share)
                      : update_nodes<false>(net, w, o, c, start, conc, mass, dt, share);
}

// The mass lake link j passed over the sub-step to link d below it: what
// the first node of d took, or what a structure drawing on the lake carried
// (the lake's water leaves through the structure's last node).
double lake_outflow(const wq_network& net, const double* adv, int j, int d) {
    if (!structure_link(net.link_type[d])) return adv[net.last(j)];
    return net.uslinks[d][1] == j ? adv[net.last(d)] : 0.0;
}

// The water lake link j gives up over a sub-step of `share` of the interval:
// forward flow into the link below (straight or through a structure that
// draws on the lake) and reverse flow back into the links above.
double lake_water_out(const wq_network& net, const wq_nodes& w, int j, double share) {
    double out = 0.0;
    for (int n = 1; n <= net.nuslinks[j]; ++n) {
        const int u = net.uslinks[j][n];
        if (lake_link(net.link_type[u])) continue;
        const double Q = w.qp[net.last(u)];
        if (Q < -wq_tiny) out -= Q;
    }
    const int d = net.dslink[j];
    if (d >= 1 && !lake_link(net.link_type[d])) {
        const bool through = structure_link(net.link_type[d]);
        if (!through || net.uslinks[d][1] == j) {
            const double Q = w.qp[through ? net.last(d) : net.key(1, d)];
            if (Q > 0.0) out += Q;
        }
    }
    return out * share;
}

// A lake's water leaves it at the lake's concentration, and never with more
// mass than the lake holds: a lake nearly empty of water passes on what it
// holds with the water that leaves, whatever the concentration its small
// volume gives. What the lake's pools take from it over the rest of the
// interval (a debt to the land being paid, `left` seconds of it) is not there
// to leave.
void limit_lake_outflow(const wq_network& net, const wq_nodes& w, const wq_lakes& lakes, double left, double share) {
    for (int j = 1; j <= net.nlinks; ++j) {
        if (!lake_link(net.link_type[j])) continue;
        const int L = net.link_lake[j];
        if (L < 1 || L > lakes.nlakes) continue;
        double& c = lakes.conc[L];
        const double owed = lakes.source_rate[L] < 0.0 ? lakes.source_rate[L] * left : 0.0;
        const double held = lakes.mass[L] + owed > 0.0 ? lakes.mass[L] + owed : 0.0;
        if (!(c > 0.0) || held <= 0.0) {
            c = 0.0;
            continue;
        }
        const double out = lake_water_out(net, w, j, share);
        if (out > 0.0 && c * out > held) c = held / out;
    }
}

}  // namespace

void settle_node(double& mass, double& conc, double area) {
    if (mass < 0.0) mass = conc = 0.0;
    if (area <= 0.0) conc = 0.0;
}

void chan_wq_lakes(const wq_network& net, const wq_lakes& lakes, const double* adv, double dt) {
    for (int j = 1; j <= net.nlinks; ++j) {
        if (!lake_link(net.link_type[j])) continue;
        const int L = net.link_lake[j];
        for (int n = 1; n <= net.nuslinks[j]; ++n) {
            const int u = net.uslinks[j][n];
            if (lake_link(net.link_type[u])) continue;
            const double in = adv[net.last(u)];
            lakes.mass[L] += in;
            lakes.chan_inflow_mass[L] += in;
            *lakes.inflow_total += in;
        }
        const int d = net.dslink[j];
        if (d < 1 || lake_link(net.link_type[d])) continue;
        const double out = lake_outflow(net, adv, j, d);
        lakes.mass[L] -= out;
        lakes.chan_outflow_mass[L] += out;
        *lakes.outflow_total += out;
    }
    for (int L = 1; L <= lakes.nlakes; ++L) {
        lakes.mass[L] += lakes.source_rate[L] * dt;
        // A dry lake keeps its mass until it fills again.
        lakes.conc[L] = lakes.volume_adt[L] > wq_tiny ? lakes.mass[L] / lakes.volume_adt[L] : 0.0;
    }
}

wq_route_stats chan_wq_route(const wq_network& net, const wq_nodes& w, const wq_lakes& lakes, double D) {
    wq_route_stats stats;
    if (!(D > 0.0)) return stats;
    int n = 0;
    double dt = D;
    double R = D;
    hoist_water(net, w);
    for (int j = 1; j <= net.nlinks; ++j)
        for (int i = 1; i <= net.nx1[j]; ++i) w.dropped[net.key(i, j)] = w.change[net.key(i, j)] = 0.0;
    const int outlet = net.last(net.nlinks);
    if (lakes.on)
        for (int l = 1; l <= lakes.nlakes; ++l) lakes.volume_adt[l] = lakes.volume_old[l];
    while (R > wq_tiny) {
        const double rmax = largest_flow_ratio(net, w, dt, D);
        if (rmax > largest_ratio && dt > smallest_substep)
            dt = std::max(largest_ratio * dt / rmax, smallest_substep);
        R -= dt;
        if (R < 0.0) dt += R;
        const double step = dt;
        advance_water(net, w, lakes, step, D);
        const double share = step / D;
        if (lakes.on) limit_lake_outflow(net, w, lakes, std::max(R, 0.0) + step, share);
        // Predictor from the start-of-sub-step concentrations.
        const flux_out predictor{w.adv_flux, w.disp_flux, nullptr, nullptr};
        chan_wq_fluxes(net, w, predictor, w.conc, lakes.conc, share);
        chan_wq_update(net, w, predictor, w.conc, w.mass, w.conc_iter, w.mass_iter, step, share);
        // Iterations from the iterated ones, each flux averaged with the one before.
        const flux_out iteration{w.adv_flux_iter, w.disp_flux_iter, w.adv_flux, w.disp_flux};
        bool moved = true;
        do {
            ++n;
            chan_wq_fluxes(net, w, iteration, w.conc_iter, lakes.conc, share);
            moved = chan_wq_update(net, w, iteration, w.conc_iter, w.mass, w.conc_iter, w.mass_iter, step, share);
        } while (moved && n <= most_iterations);
        for (int j = 1; j <= net.nlinks; ++j)
            if (constituent_link(net.link_type[j]) && R > wq_tiny && n > most_iterations && dt > smallest_substep)
                dt /= 2.0;
        each_routed_node(net, [&](int, int, int k) {
            w.conc[k] = w.conc_iter[k];
            w.mass[k] = w.mass_iter[k];
        });
        stats.outlet_unfilled += w.dropped[outlet];
        if (lakes.on) chan_wq_lakes(net, lakes, w.adv_flux_iter, step);
        ++stats.substeps;
    }
    stats.iterations = n;
    return stats;
}

}  // namespace zorva::chan_wq
