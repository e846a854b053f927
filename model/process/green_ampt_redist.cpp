// Green-Ampt infiltration with redistribution of the wetting front between
// rain pulses (Brooks-Corey moisture terms) and the time to ponding. Called
// by the infiltration step once per interval.
#include <algorithm>
#include <cmath>

#include "model/process/green_ampt.h"

namespace zorva {

namespace {

// One cell's soil and front values for the step.
struct redist_cell {
    double k, psi, phi, theta_r, lambda, theta_i;
    double& theta_f;
    double& fd;
    double& f;
    int& state;
};

// Change of the redistributing front's water content over dt for a supply
// rate q; guarded where the front holds no water or the soil has no range.
double front_change(const redist_cell& c, double q, double dt, bool saturated_guard) {
    const double range = c.phi - c.theta_r;
    if (!(c.fd > 0.0) || !(range > 0.0) || !(c.lambda > 0.0)) return 0.0;
    const double se_i = std::max(0.0, (c.theta_i - c.theta_r) / range);
    const double se_f = std::max(0.0, (c.theta_f - c.theta_r) / range);
    const double e1 = 3.0 + 2.0 / c.lambda;
    const double e2 = 3.0 + 1.0 / c.lambda;
    const double ki = c.k * std::pow(se_i, e1);
    const double kf = c.k * std::pow(se_f, e1);
    const double denom = 1.0 - std::pow(se_i, e2);
    double g = c.psi;
    if (!(saturated_guard && se_i >= 1.0) && denom > 0.0) g = (std::pow(se_f, e2) - std::pow(se_i, e2)) * c.psi / denom;
    const double d = c.theta_f - c.theta_i;
    return dt * d * (q - ki - kf - g * c.k * d / c.fd) / c.fd;
}

void clamp_front(redist_cell& c) { c.theta_f = std::clamp(c.theta_f, c.theta_i, c.phi); }

bool skipped(const redist_skips& skip, int i) {
    if (skip.olake_cell && skip.olake_cell[i] > 0) return true;
    if (skip.frozen_ground_index && skip.frozen_ground_index[i] > 83.0) return true;
    return skip.lake_cell && skip.lake_cell[i] > 0;
}

// Supply below the capacity: everything on the surface infiltrates and the
// front redistributes. False when the cell had no water at all.
bool supply_case(redist_cell& c, double& ov, double& rate, double q, double dt) {
    if (c.state == 1) {
        c.theta_f = c.phi;
        c.state = 0;
    }
    if (c.state == 2) {
        if (c.f > 0.0)
            c.theta_f = c.theta_i +
                        ((c.theta_f - c.theta_i) * c.fd + (c.f - c.fd) * (c.theta_f + c.phi - 2.0 * c.theta_i)) / c.f;
        c.state = 0;
        if (c.theta_f > c.phi) c.theta_f = c.phi;
    }
    const double fn = ov + c.f;
    if (fn < 0.0) {
        c.f = 0.0;
        c.fd = 0.0;
        ov = 0.0;
        return false;
    }
    c.f = fn;
    c.fd = fn;
    rate = q * 360000.0;
    if (c.theta_f != c.theta_i) {
        c.theta_f += front_change(c, q, dt, false);
        clamp_front(c);
    }
    ov = 0.0;
    return true;
}

// Supply at or above the capacity: the Green-Ampt capacity over the interval,
// ponding and the rise of the surface water content before it.
void capacity_case(redist_cell& c, const redist_state& st, int i, double& ov, double& rate, double q, double ar,
                   int n, double dt) {
    double fx = c.f;
    double deficit = c.phi - c.theta_i;
    if (st.redist_start_mark[i] > 0 && c.state != 1) {
        const double d = std::max(c.phi - c.theta_f, 1e-20);
        c.state = 1;
        if (c.theta_f > 0.0 && (c.f - c.fd) / d < c.fd / c.theta_f) {
            c.state = 2;
            c.theta_f += front_change(c, 0.0, dt, true);
            clamp_front(c);
            fx = c.f - c.fd;
            deficit = c.phi - c.theta_f;
        }
    }
    const double p = c.k * dt - 2.0 * fx;
    double f = (p + std::sqrt(p * p + 8.0 * c.k * dt * (fx + deficit * c.psi))) / (2.0 * dt) * ar;
    rate = f * 360000.0;
    if (q > f) {
        ov -= f * dt;
        if (st.ponding_mark[i] == 0) {
            st.ponding_mark[i] = n;
            if (st.redist_start_mark[i] == 0) c.theta_f = c.phi;
        }
    } else {
        f = q;
        rate = q * 360000.0;
        if (st.ponding_mark[i] == 0 && st.redist_start_mark[i] == 0) {
            const double tp =
                q - c.k >= 1e-6 ? (c.phi - c.theta_f) * c.k * c.psi / ((q - c.k) * q) : 100000.0;
            c.theta_f = tp == 0.0 ? c.phi : c.theta_f + (c.phi - c.theta_f) * dt / tp;
            if (c.theta_f > c.phi) {
                c.theta_f = c.phi;
                st.ponding_mark[i] = n;
            }
        }
        ov = 0.0;
    }
    c.f += f * dt;
    if (c.state == 1) c.theta_f = c.phi;
}

}  // namespace

void green_ampt_redist(const infil_surface& cells, const redist_soil& soil, const redist_state& st,
                       const redist_skips& skip, int step_counter, double dt) {
    const int n = step_counter;
    for (int i = 1; i <= cells.ncells; ++i) {
        if (skipped(skip, i)) continue;
        redist_cell c{soil.base.conductivity[i], soil.base.capillary[i], soil.porosity[i],
                      soil.residual_sat[i],      soil.pore_index[i],     soil.base.moisture[i],
                      st.front_theta[i],         st.front_depth[i],      cells.infil_depth[i],
                      st.redist_state[i]};
        if (n <= 1) c.theta_f = c.theta_i;
        if (skip.sat_source_cell && skip.sat_source_cell[i] == 1) {
            c.theta_f = c.phi;
            continue;
        }
        const double ar = soil.base.area_reduction ? soil.base.area_reduction[i] : 1.0;
        const double keff = c.k * ar;
        double& ov = cells.ov_depth[i];
        double& rate = cells.infil_rate[i];
        const double q = ov / dt;
        if (st.last_wet_mark[i] == n - 1 && q <= keff) {
            rate = q * 360000.0;
            c.f += ov;
            ov = 0.0;
            st.last_wet_mark[i] = n;
        } else if (q < keff) {
            if (supply_case(c, ov, rate, q, dt)) st.redist_start_mark[i] = n;
        } else {
            capacity_case(c, st, i, ov, rate, q, ar, n, dt);
        }
    }
}

}  // namespace zorva
