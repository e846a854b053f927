// Brooks-Corey and Havercamp soil-water relations of the Richards column.
// Called by the column set-up, the solver and the groundwater step.
#include "model/process/richards_props.h"

#include <cmath>

namespace zorva {

namespace {

double effective_saturation(double theta, double ts, double tr) { return ts > tr ? (theta - tr) / (ts - tr) : 1.0; }

void copy_top(richards_node_arrays& n, int c) {
    n.KHEAD[c][0] = n.KHEAD[c][1];
    n.WATCAP[c][0] = n.WATCAP[c][1];
}

}  // namespace

void brooks_corey_props(richards_node_arrays& nodes, int cell, int last) {
    const int c = cell;
    for (int k = 1; k <= last; ++k) {
        const double h = nodes.PHEAD[c][k];
        const double hb = nodes.BP[c][k];
        const double lam = nodes.LAM[c][k];
        const double range = nodes.THETAS[c][k] - nodes.THETAR[c][k];
        if (h > 0.0) {
            nodes.KHEAD[c][k] = 1.0;
            nodes.WATCAP[c][k] = 0.0;
        } else if (h <= nodes.BChc[c][k]) {
            const double x = h / hb;
            nodes.KHEAD[c][k] = std::pow(x, -(3.0 * lam + 2.0));
            nodes.WATCAP[c][k] = -(lam / hb) * range * std::pow(x, -(lam + 1.0));
        } else {
            // Near saturation the retention curve is a parabola through the
            // cut-off point and full saturation at zero head.
            const double se = effective_saturation(nodes.THETA[c][k], nodes.THETAS[c][k], nodes.THETAR[c][k]);
            const double sec = effective_saturation(nodes.thehac[c][k], nodes.THETAS[c][k], nodes.THETAR[c][k]);
            nodes.KHEAD[c][k] = se > 0.0 ? std::pow(se, 3.0 + 2.0 / lam) : 0.0;
            const double g = std::sqrt(1.0 - sec) / (hb * std::pow(sec, -1.0 / lam));
            nodes.WATCAP[c][k] = -2.0 * h * range * g * g;
        }
    }
    copy_top(nodes, c);
}

void havercamp_props(richards_node_arrays& nodes, int cell, int last) {
    const int c = cell;
    for (int k = 1; k <= last; ++k) {
        const double h = nodes.PHEAD[c][k];
        if (h >= 0.0) {
            nodes.KHEAD[c][k] = 1.0;
            nodes.WATCAP[c][k] = 0.0;
            nodes.THETA[c][k] = nodes.THETAS[c][k];
            continue;
        }
        const double a = nodes.AHAV[c][k], alpha = nodes.ALPHA[c][k], beta = nodes.BETA[c][k];
        const double ah = std::fabs(h);
        nodes.KHEAD[c][k] = a / (a + std::pow(ah, nodes.BHAV[c][k]));
        const double x = std::pow(ah / alpha, beta);
        nodes.WATCAP[c][k] =
            ((nodes.THETAS[c][k] - nodes.THETAR[c][k]) * beta / alpha) * (x * alpha / ah) / ((1.0 + x) * (1.0 + x));
    }
    copy_top(nodes, c);
}

void soil_props(richards_node_arrays& nodes, int cell, int last, int option) {
    if (option == 2) {
        havercamp_props(nodes, cell, last);
    } else {
        brooks_corey_props(nodes, cell, last);
    }
}

void soil_head_from_theta(richards_node_arrays& nodes, int cell, int node, int option) {
    const int c = cell, k = node;
    const double ts = nodes.THETAS[c][k], tr = nodes.THETAR[c][k];
    double se = effective_saturation(nodes.THETA[c][k], ts, tr);
    if (se <= 0.0) return;
    if (se > 1.0) se = 1.0;
    if (option == 2) {
        nodes.PHEAD[c][k] = -nodes.ALPHA[c][k] * std::pow(1.0 / se - 1.0, 1.0 / nodes.BETA[c][k]);
        return;
    }
    const double lam = nodes.LAM[c][k], hb = nodes.BP[c][k];
    if (nodes.THETA[c][k] > nodes.thehac[c][k]) {
        const double sec = effective_saturation(nodes.thehac[c][k], ts, tr);
        nodes.PHEAD[c][k] = hb * std::pow(sec, -1.0 / lam) * std::sqrt(1.0 - se) / std::sqrt(1.0 - sec);
    } else {
        nodes.PHEAD[c][k] = hb / std::pow(se, 1.0 / lam);
    }
}

void soil_theta_from_head(richards_node_arrays& nodes, int cell, int node, int option) {
    const int c = cell, k = node;
    const double h = nodes.PHEAD[c][k];
    const double ts = nodes.THETAS[c][k], tr = nodes.THETAR[c][k];
    if (h > 0.0) {
        nodes.THETA[c][k] = ts;
        return;
    }
    if (option == 2) {
        nodes.THETA[c][k] = tr + (ts - tr) / (1.0 + std::pow(std::fabs(h) / nodes.ALPHA[c][k], nodes.BETA[c][k]));
        return;
    }
    const double lam = nodes.LAM[c][k], hb = nodes.BP[c][k];
    if (h <= nodes.BChc[c][k]) {
        nodes.THETA[c][k] = tr + (ts - tr) * std::pow(hb / h, lam);
        return;
    }
    const double sec = effective_saturation(nodes.thehac[c][k], ts, tr);
    const double x = std::sqrt(1.0 - sec) * (h / hb) / std::pow(sec, -1.0 / lam);
    nodes.THETA[c][k] = tr + (ts - tr) * (1.0 - x * x);
}

}  // namespace zorva
