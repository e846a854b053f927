// Water-quality routing of one constituent through the channel network:
// advection with the water each node passed on during the interval,
// dispersion between neighbouring nodes, the node and lake sources, and the
// exchange with the lakes. Explicit, with an adaptive sub-step, a predictor
// and an averaging iteration per sub-step.
#include <algorithm>
#include <cmath>

#include "model/transport/chan_wq_kernels.h"

namespace zorva::chan_wq {

namespace {

constexpr double smallest_substep = 0.1;    // s
constexpr double largest_ratio = 0.5;       // of the volume a node may pass on in one sub-step
constexpr double empty_node_ratio = 5.0;    // a node that fills from empty
constexpr double least_node_volume = 1e-6;  // m3
constexpr double converged = 1e-6;          // g/m3
constexpr int most_iterations = 100;        // per call

template <class Fn>
void each_routed_node(const wq_network& net, Fn fn) {
    for (int j = net.nlinks; j >= 1; --j) {
        if (!routed_link(net.link_type[j])) continue;
        for (int i = net.nx1[j]; i >= 1; --i) fn(i, j, net.key(i, j));
    }
}

double below_zero_to_zero(double v) { return v < -wq_tiny ? 0.0 : v; }

// The largest share of its volume a node passes on in a sub-step of dt.
double largest_flow_ratio(const wq_network& net, const wq_nodes& w, double dt, double D) {
    double rmax = 0.0;
    each_routed_node(net, [&](int i, int j, int k) {
        w.conc_iter[k] = w.conc_work[k] = w.conc[k];
        w.mass_iter[k] = w.mass_work[k] = w.mass[k];
        const double dx = net.link_dx[j];
        const double moved = net.qp_vol[i][j] * dt / D;
        double r = moved;
        if (w.area_adt[k] * dx > least_node_volume)
            r = moved / (w.area_adt[k] * dx);
        else if (net.area[i][j] * dx > least_node_volume)
            r = empty_node_ratio;
        // Reverse flow drains a node as fast as forward flow: the magnitude limits the sub-step.
        rmax = std::max(rmax, std::fabs(r));
    });
    return rmax;
}

void advance_water(const wq_network& net, const wq_nodes& w, const wq_lakes& lakes, double dt, double D) {
    each_routed_node(net, [&](int i, int j, int k) { w.area_adt[k] += (net.area[i][j] - net.area_old[i][j]) * dt / D; });
    if (!lakes.on) return;
    for (int l = 1; l <= lakes.nlakes; ++l) lakes.volume_adt[l] += (lakes.volume[l] - lakes.volume_old[l]) * dt / D;
}

// The fluxes of the iterated concentrations averaged with those before, in place.
void average_fluxes(const wq_network& net, const wq_nodes& w) {
    for (int j = 1; j <= net.nlinks; ++j) {
        for (int i = 0; i <= net.nx1[j]; ++i) {
            const int k = net.key(i, j);
            w.adv_flux_iter[k] = 0.5 * (w.adv_flux_iter[k] + w.adv_flux[k]);
            w.disp_flux_iter[k] = 0.5 * (w.disp_flux_iter[k] + w.disp_flux[k]);
            w.adv_flux[k] = w.adv_flux_iter[k];
            w.disp_flux[k] = w.disp_flux_iter[k];
        }
    }
}

// One averaging iteration; returns the largest change of a concentration.
double iterate(const wq_network& net, const wq_nodes& w, const wq_lakes& lakes, double dt, double D) {
    chan_wq_fluxes(net, w.disp_coef, w.conc_iter, w.adv_flux_iter, w.disp_flux_iter, lakes.conc, dt, D);
    average_fluxes(net, w);
    chan_wq_update(net, w.area_adt, w.conc_work, w.mass_work, w.source_rate, w.adv_flux_iter, w.disp_flux_iter, dt);
    double dmax = 0.0;
    each_routed_node(net, [&](int, int, int k) {
        dmax = std::max(dmax, std::fabs(w.conc_work[k] - w.conc_iter[k]));
        w.conc_iter[k] = below_zero_to_zero(w.conc_work[k]);
        w.mass_iter[k] = below_zero_to_zero(w.mass_work[k]);
        w.conc_work[k] = w.conc[k];
        w.mass_work[k] = w.mass[k];
    });
    return dmax;
}

// Advective and dispersive flux between an upstream node `up` and the node
// `down` below it, Q being the water `up` passed on.
void node_pair_fluxes(const double* E, const double* c, double* F, double* G, int up, int down, double Q,
                      double a_up, double a_down, double dx, double share) {
    F[up] = (Q >= 0.0 ? c[up] : c[down]) * Q * share;
    G[up] = a_up > 0.0 && a_down > 0.0 ? (c[up] - c[down]) * std::min(E[up] * a_up, E[down] * a_down) / dx : 0.0;
}

// The last nodes of the links flowing into lake link j carry their water into the lake.
void lake_inflow_fluxes(const wq_network& net, const double* c, double* F, double* G, const double* lake_conc,
                        int j, double share) {
    for (int n = 1; n <= net.nuslinks[j]; ++n) {
        const int u = net.uslinks[j][n];
        if (structure_link(net.link_type[u])) continue;
        const int up = net.last(u);
        G[up] = 0.0;
        if (lake_link(net.link_type[u])) {
            F[up] = 0.0;
            continue;
        }
        const double Q = net.qp_vol[net.nx1[u]][u];
        if (Q > wq_tiny)
            F[up] = c[up] * Q * share;
        else if (Q < -wq_tiny)
            F[up] = lake_conc[net.link_lake[j]] * Q * share;
        else
            F[up] = 0.0;
    }
}

// A structure link passes the water of its nodes at its neighbour's
// concentration when that neighbour is a lake; true when the link is done.
bool structure_fluxes(const wq_network& net, const double* c, double* F, double* G, const double* lake_conc, int j,
                      double share) {
    const double q1 = net.qp_vol[1][j];
    if (q1 > -wq_tiny && q1 < wq_tiny) {
        for (int i = 1; i <= net.nx1[j]; ++i) F[net.key(i, j)] = G[net.key(i, j)] = 0.0;
        return true;
    }
    const int s = q1 >= wq_tiny ? (net.nuslinks[j] >= 1 ? net.uslinks[j][1] : 0) : net.dslink[j];
    const bool from_lake = s >= 1 && lake_link(net.link_type[s]);
    for (int i = 1; i <= net.nx1[j]; ++i) {
        const int k = net.key(i, j);
        F[k] = net.qp_vol[i][j] * (from_lake ? lake_conc[net.link_lake[s]] : c[k]) * share;
        G[k] = 0.0;
    }
    return from_lake;
}

// The fluxes between the nodes of link j and from its upstream links into its first node.
void link_fluxes(const wq_network& net, const double* E, const double* c, double* F, double* G,
                 const double* lake_conc, int j, double share) {
    const double dx = net.link_dx[j];
    for (int i = net.nx1[j]; i >= 2; --i)
        node_pair_fluxes(E, c, F, G, net.key(i - 1, j), net.key(i, j), net.qp_vol[i - 1][j], net.area_old[i - 1][j],
                         net.area_old[i][j], dx, share);
    const int first = net.key(1, j);
    for (int n = 1; n <= net.nuslinks[j]; ++n) {
        const int u = net.uslinks[j][n];
        if (structure_link(net.link_type[u])) continue;
        const int up = net.last(u);
        if (lake_link(net.link_type[u])) {
            // The lake's outflow into this link: its water at the lake's
            // concentration, or under reverse flow this node's water.
            const double Q = net.qp_vol[1][j];
            F[up] = (Q >= 0.0 ? lake_conc[net.link_lake[u]] : c[first]) * Q * share;
            G[up] = 0.0;
            continue;
        }
        node_pair_fluxes(E, c, F, G, up, first, net.qp_vol[net.nx1[u]][u], net.area_old[net.nx1[u]][u],
                         net.area_old[1][j], dx, share);
    }
}

}  // namespace

void chan_wq_fluxes(const wq_network& net, const double* disp_coef, const double* c, double* adv, double* disp,
                    const double* lake_conc, double dt, double D) {
    const double share = dt / D;
    for (int j = net.nlinks; j >= 1; --j) {
        const int type = net.link_type[j];
        if (lake_link(type)) {
            lake_inflow_fluxes(net, c, adv, disp, lake_conc, j, share);
            continue;
        }
        if (structure_link(type) && structure_fluxes(net, c, adv, disp, lake_conc, j, share)) continue;
        link_fluxes(net, disp_coef, c, adv, disp, lake_conc, j, share);
    }
}

void chan_wq_update(const wq_network& net, const double* area_adt, double* conc, double* mass,
                    const double* source_rate, const double* adv, const double* disp, double dt) {
    each_routed_node(net, [&](int i, int j, int k) {
        double dm = (source_rate[k] - disp[k]) * dt - adv[k];
        if (i > 1) {
            dm += disp[k - 1] * dt + adv[k - 1];
        } else {
            for (int n = 1; n <= net.nuslinks[j]; ++n) {
                const int up = net.last(net.uslinks[j][n]);
                dm += disp[up] * dt + adv[up];
            }
        }
        mass[k] += dm;
        const double v = area_adt[k] * net.link_dx[j];
        // A node without water keeps its mass until water comes back.
        conc[k] = v >= wq_tiny ? mass[k] / v : 0.0;
    });
}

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
        const double out = adv[net.last(j)];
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
    each_routed_node(net, [&](int i, int j, int k) { w.area_adt[k] = net.area_old[i][j]; });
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
        chan_wq_fluxes(net, w.disp_coef, w.conc, w.adv_flux, w.disp_flux, lakes.conc, step, D);
        chan_wq_update(net, w.area_adt, w.conc_iter, w.mass_iter, w.source_rate, w.adv_flux, w.disp_flux, step);
        each_routed_node(net, [&](int, int, int k) {
            w.mass_iter[k] = below_zero_to_zero(w.mass_iter[k]);
            w.conc_iter[k] = below_zero_to_zero(w.conc_iter[k]);
        });
        do {
            ++n;
        } while (iterate(net, w, lakes, step, D) > converged && n <= most_iterations);
        for (int j = 1; j <= net.nlinks; ++j)
            if (routed_link(net.link_type[j]) && R > wq_tiny && n > most_iterations && dt > smallest_substep) dt /= 2.0;
        each_routed_node(net, [&](int, int, int k) {
            w.conc[k] = w.conc_iter[k];
            w.mass[k] = w.mass_iter[k];
        });
        if (lakes.on) chan_wq_lakes(net, lakes, w.adv_flux_iter, step);
        ++stats.substeps;
    }
    stats.iterations = n;
    return stats;
}

}  // namespace zorva::chan_wq
