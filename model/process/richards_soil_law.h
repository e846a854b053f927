// Soil-water relations of one node of a Richards column, with the constants
// that depend only on its parameters worked out once. Each evaluation takes
// one logarithm and one exponential (Havercamp two): the power laws share the
// logarithm of the head or saturation, and a conversion between head and
// water content hands its saturation on to the conductivity and capacity.
// The Brooks-Corey powers use the soil logarithm and exponential, which loops
// over a column's nodes take several at a time; the Havercamp relations keep
// the library's (a Havercamp column drying to its residual water content
// follows the last bits of its powers, so its results stay as they were).
#pragma once

#include <cmath>

#include "model/core/method_codes.h"
#include "model/core/richards_arrays.h"
#include "model/process/soil_powers.h"
#include "common/kernel_isa.h"

namespace zorva {
inline namespace ZORVA_KERNEL_INLINES {

// Relative conductivity and specific moisture capacity (1/cm) of a node.
struct soil_node_props {
    double k = 1.0;
    double cap = 0.0;
};

struct soil_node_law {
    double ts = 0.0, tr = 0.0, range = 0.0;  // saturated, residual content and their difference
    double inv_range = 0.0;                  // 1/(theta_s - theta_r), 0 without a range
    // Brooks-Corey
    double hb = -1.0, lam = 1.0, inv_lam = 1.0;
    double hc = 0.0, theta_c = 0.0;  // cut-off head and the water content at it
    double k_near_exp = 0.0;         // 3 + 2/lambda
    double cap_low = 0.0;            // -(lambda/hb)(theta_s - theta_r)
    double g = 0.0;                  // sqrt(1 - Se_c) / (hb Se_c^(-1/lambda)) of the parabola near saturation
    double head_near = 0.0;          // hb Se_c^(-1/lambda) / sqrt(1 - Se_c)
    // Havercamp
    double alpha = 1.0, beta = 1.0, log_alpha = 0.0, a_hav = 0.0, b_hav = 0.0, cap_hav = 0.0;
};

// Effective saturation; a node without a range of water content counts as full.
inline double effective_saturation(double theta, double ts, double tr) {
    return ts > tr ? (theta - tr) / (ts - tr) : 1.0;
}

// Effective saturation from the node's constants.
inline double saturation(const soil_node_law& L, double theta) {
    return L.ts > L.tr ? (theta - L.tr) * L.inv_range : 1.0;
}

// The constants of node k of cell c for option 1 (Brooks-Corey) or 2 (Havercamp).
inline soil_node_law make_soil_node_law(const richards_node_arrays& n, int c, int k, int option) {
    soil_node_law L;
    L.ts = n.THETAS[c][k];
    L.tr = n.THETAR[c][k];
    L.range = L.ts - L.tr;
    L.inv_range = L.ts > L.tr ? 1.0 / L.range : 0.0;
    if (option == richards_code::havercamp) {
        L.alpha = n.ALPHA[c][k];
        L.beta = n.BETA[c][k];
        L.log_alpha = std::log(L.alpha);
        L.a_hav = n.AHAV[c][k];
        L.b_hav = n.BHAV[c][k];
        L.cap_hav = L.range * L.beta;
        return L;
    }
    L.hb = n.BP[c][k];
    L.lam = n.LAM[c][k];
    L.inv_lam = 1.0 / L.lam;
    L.hc = n.BChc[c][k];
    L.theta_c = n.thehac[c][k];
    L.k_near_exp = 3.0 + 2.0 / L.lam;
    L.cap_low = -(L.lam / L.hb) * L.range;
    const double sec = effective_saturation(L.theta_c, L.ts, L.tr);
    const double scale = L.hb * std::pow(sec, -L.inv_lam);  // hb Se_c^(-1/lambda)
    L.g = std::sqrt(1.0 - sec) / scale;
    L.head_near = scale / std::sqrt(1.0 - sec);
    return L;
}

// Brooks-Corey, h <= hc: with r = hb/h, Se = r^lambda, K = Se^3 r^2 and
// Cw = -(lambda/hb)(theta_s - theta_r) Se r.
inline soil_node_props bc_props_dry(const soil_node_law& L, double r, double se) {
    return {se * se * se * r * r, L.cap_low * se * r};
}

// Brooks-Corey near saturation (hc < h <= 0): K from the water content's
// saturation, Cw = -2 h (theta_s - theta_r) g^2; K = Se^(3 + 2/lambda) may be
// given.
inline soil_node_props bc_props_near_from_power(const soil_node_law& L, double h, double k) {
    return {k, -2.0 * h * L.range * L.g * L.g};
}

inline soil_node_props bc_props_near(const soil_node_law& L, double h, double se) {
    return bc_props_near_from_power(L, h, se > 0.0 ? soil_pow(se, L.k_near_exp) : 0.0);
}

inline soil_node_props bc_props(const soil_node_law& L, double h, double theta) {
    if (h > 0.0) return {};
    if (h <= L.hc) {
        const double r = L.hb / h;
        return bc_props_dry(L, r, soil_pow(r, L.lam));
    }
    return bc_props_near(L, h, saturation(L, theta));
}

// Havercamp below zero head from ln|h| and y = (|h|/alpha)^beta.
inline soil_node_props hav_props_wet(const soil_node_law& L, double ah, double log_ah, double y) {
    const double d = 1.0 + y;
    return {L.a_hav / (L.a_hav + std::exp(L.b_hav * log_ah)), L.cap_hav * y / ah / (d * d)};
}

// Havercamp; a node at or above zero head is saturated (theta set to theta_s).
inline soil_node_props hav_props(const soil_node_law& L, double h, double& theta) {
    if (h >= 0.0) {
        theta = L.ts;
        return {};
    }
    const double ah = -h, log_ah = std::log(ah);
    return hav_props_wet(L, ah, log_ah, std::exp(L.beta * (log_ah - L.log_alpha)));
}

// Head from water content on the dry side (Brooks-Corey): r = Se^(1/lambda)
// = hb/h is given, with the properties at that head.
inline soil_node_props bc_head_from_power(const soil_node_law& L, double theta, double se, double r, double& h) {
    h = L.hb / r;
    if (h <= L.hc) return bc_props_dry(L, r, se);
    return bc_props(L, h, theta);
}

// True when the head of a node at this water content follows from
// Se^(1/lambda) (Brooks-Corey): some water above the residual content and
// not above the cut-off content. Se is returned, at most 1.
inline bool bc_head_needs_power(const soil_node_law& L, double theta, double& se) {
    se = saturation(L, theta);
    if (!(se > 0.0) || theta > L.theta_c) return false;
    if (se > 1.0) se = 1.0;
    return true;
}

// Head from water content (Brooks-Corey), with the properties at that head.
// A node holding no water above its residual content keeps its head.
inline soil_node_props bc_head_from_theta(const soil_node_law& L, double theta, double& h) {
    double se = saturation(L, theta);
    if (se <= 0.0) return bc_props(L, h, theta);
    if (se > 1.0) se = 1.0;
    if (theta > L.theta_c) {
        h = L.head_near * std::sqrt(1.0 - se);
        return bc_props(L, h, theta);
    }
    return bc_head_from_power(L, theta, se, std::exp(L.inv_lam * std::log(se)), h);
}

// Water content from head (Brooks-Corey), with the properties at that head.
inline soil_node_props bc_theta_from_head(const soil_node_law& L, double h, double& theta) {
    if (h > 0.0) {
        theta = L.ts;
        return {};
    }
    if (h <= L.hc) {
        const double r = L.hb / h;
        const double se = std::exp(L.lam * std::log(r));
        theta = L.tr + L.range * se;
        return bc_props_dry(L, r, se);
    }
    const double x = L.g * h;
    const double se = 1.0 - x * x;
    theta = L.tr + L.range * se;
    return bc_props_near(L, h, L.ts > L.tr ? se : 1.0);
}

// Head from water content (Havercamp), with the properties at that head.
inline soil_node_props hav_head_from_theta(const soil_node_law& L, double& theta, double& h) {
    double se = saturation(L, theta);
    if (se <= 0.0) return hav_props(L, h, theta);
    if (se > 1.0) se = 1.0;
    const double y = 1.0 / se - 1.0;  // (|h|/alpha)^beta
    const double log_y = std::log(y);
    h = -L.alpha * std::exp(log_y / L.beta);
    if (h >= 0.0) return hav_props(L, h, theta);
    return hav_props_wet(L, -h, L.log_alpha + log_y / L.beta, y);
}

// Water content from head (Havercamp), with the properties at that head.
inline soil_node_props hav_theta_from_head(const soil_node_law& L, double h, double& theta) {
    if (h >= 0.0) {
        theta = L.ts;
        return {};
    }
    const double ah = -h, log_ah = std::log(ah);
    const double y = std::exp(L.beta * (log_ah - L.log_alpha));
    theta = L.tr + L.range / (1.0 + y);
    return hav_props_wet(L, ah, log_ah, y);
}

}  // namespace ZORVA_KERNEL_INLINES
}  // namespace zorva
