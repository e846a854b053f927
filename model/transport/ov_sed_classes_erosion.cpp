// Detachment, entrainment and settling of the size classes that travel as
// constituents (see ov_sed_classes_kernels.h).
#include <algorithm>
#include <cmath>

#include "model/core/method_codes.h"
#include "model/transport/ov_sed_classes_kernels.h"

namespace zorva::sed_classes {

namespace {

constexpr double min_discharge = 1e-6;       // m2/s: slower flow carries nothing
constexpr double slope_floor = 1e-30;
constexpr double min_detached = 1e-09;       // g
constexpr double default_splash = 800.0;
constexpr double default_detach_coef = 2e-05;
constexpr double default_detach_exp = 2.0;

struct rain_coefficients {
    double alpha;
    double beta;
};

// Splash coefficients by rain-rate class (mm/h); a bound belongs to the higher class.
rain_coefficients splash_coefficients(double r) {
    if (r < 10.0) return {2.69e-08, 1.6896};
    if (r < 50.0) return {3.75e-08, 1.5545};
    if (r < 100.0) return {6.12e-08, 1.4242};
    return {1.175e-07, 1.2821};
}

double positive_or(double value, double fallback) { return value > 0.0 ? value : fallback; }

// Friction slope of cell i on the mean depths: the ground slope less the
// depth gradient towards the next column and row.
double friction_slope(const ov_sed_view& v, int i) {
    const double* h = v.sed_mean_depth;
    double sx = v.slope_x[i] + slope_floor;
    double sy = v.slope_y[i] + slope_floor;
    if (const int r = v.cell_right[i]) sx -= (h[r] - h[i]) / v.dx;
    if (const int d = v.cell_down[i]) sy -= (h[d] - h[i]) / v.dx;
    return std::sqrt(sx * sx + sy * sy);
}

// Mass (g) the rain splashes loose on cell i over dt.
double splash_mass(const ov_sed_view& v, int i, double h, double dt) {
    const double r = v.rain_rate[i];
    if (r <= 0.0) return 0.0;
    const rain_coefficients rc = splash_coefficients(r);
    const double X = positive_or(v.splash_coef[i], default_splash);
    const double hc = 0.00124 * std::pow(r, 0.182);
    const double damping = h > hc ? std::exp(1.0 - h / hc) : 1.0;
    return damping * X * rc.alpha * std::pow(r, rc.beta) * 1000.0 * dt * v.dx * v.dx;
}

// Mass (g) the flow detaches from cell i over dt; nothing at or below the
// critical shear.
double flow_mass(const ov_sed_view& v, int i, double h, double V, double Sf, double Msus, double Ccap, double dt) {
    if (h <= 0.0) return 0.0;
    const double load_ratio = Ccap > 0.0 ? 1.0 - (Msus / (v.dx * v.dx * h)) * V / Ccap : 1.0;
    if (load_ratio <= 0.0) return 0.0;
    const double excess = unit_weight_water * h * Sf - positive_or(v.detach_crit[i], 0.0);
    if (excess <= 0.0) return 0.0;
    const double c = positive_or(v.detach_coef[i], default_detach_coef);
    const double e = positive_or(v.detach_exp[i], default_detach_exp);
    return 1000.0 * c * load_ratio * std::pow(excess, e) * dt * v.dx * v.dx;
}

double class_volume(const ov_sed_view& v, int c, double mass) {
    return mass / (v.specific_gravity[c] * water_density_g);
}

// Volume (m3) of the deposited pool of cell i, with each class's share of it
// written to sed_fract[.][.][deposit_share] (0 in an empty pool).
double deposited_shares(const ov_sed_view& v, int i) {
    double volume = 0.0;
    for (int c = 1; c <= v.nclasses; ++c) volume += class_volume(v, c, v.mass_sed[i][c][deposited_pool]);
    for (int c = 1; c <= v.nclasses; ++c)
        v.sed_fract[i][c][deposit_share] =
            volume > dry_depth ? class_volume(v, c, v.mass_sed[i][c][deposited_pool]) / volume : 0.0;
    return volume;
}

void clear_uptake(const ov_sed_view& v, int i) {
    for (int c = 1; c <= v.nclasses; ++c) v.ov_uptake_rate[v.ncontaminants + c][i] = 0.0;
}

struct cell_capacity {
    double volume = 0.0;       // m3 the flow can carry over the interval
    double concentration = 0.0;  // the soil-weighted capacity the load ratio compares with
    double one = 0.0;          // the capacity of every class (methods 2 to 6)
};

// Capacity of cell i; with method 1 each class's own capacity goes to its uptake row.
cell_capacity capacities(const ov_sed_view& v, int i, double Sf, double h, double q, double dt) {
    cell_capacity cap;
    const double area_time = v.dx * v.dx * dt;
    auto of_class = [&](int method, int c) {
        return sed_transport_capacity_class(v, method, c, Sf, h, q, v.dx, v.tc_coef[i], v.tc_exp[i],
                                            v.crit_stream_power[i], v.tc_factor[i]);
    };
    if (v.capacity_method == capacity_code::size_classes) {
        for (int c = 1; c <= v.nclasses; ++c) {
            const double k = of_class(capacity_code::size_classes, c);
            v.ov_uptake_rate[v.ncontaminants + c][i] = k;
            cap.volume += k * area_time / (water_density_g * v.specific_gravity[c]);
            cap.concentration += v.sed_fract[i][c][soil_fraction] * k;
        }
        return cap;
    }
    cap.one = of_class(v.capacity_method, 1);
    cap.volume = cap.one * area_time / 2645230.0;
    cap.concentration = cap.one;
    return cap;
}

// Splits the detached mass D of cell i between the deposited pool (in
// proportion r of what it holds) and the soil, whose part enters the eroded
// and deposited pools; the share of each class becomes its mass load.
void split_detached(const ov_sed_view& v, int i, double D, double Mdep) {
    double Gdep = 0.0, Gsoil = 0.0;
    for (int c = 1; c <= v.nclasses; ++c) {
        Gdep += v.sed_fract[i][c][deposit_share] * v.specific_gravity[c];
        Gsoil += v.sed_fract[i][c][soil_fraction] * v.specific_gravity[c];
    }
    const double r = std::min(1.0, D >= min_detached ? Mdep / D : 1.0);
    for (int c = 1; c <= v.nclasses; ++c) {
        const double G = v.specific_gravity[c];
        const double from_pool = Gdep > 0.0 ? v.sed_fract[i][c][deposit_share] * r * G / Gdep : 0.0;
        const double from_soil = Gsoil > 0.0 ? v.sed_fract[i][c][soil_fraction] * (1.0 - r) * G / Gsoil : 0.0;
        v.ov_mass_load[v.ncontaminants + c][i] = (from_pool + from_soil) * D;
        if (1.0 - r > 0.0) {
            v.mass_sed[i][c][eroded_pool] += from_soil * D;
            v.mass_sed[i][c][deposited_pool] += from_soil * D;
            if (v.soil_eroded) v.soil_eroded[c] += from_soil * D;
        }
    }
}

}  // namespace

double sed_capacity_term(double V, double dx, double S, double D, double G, double h) {
    return 0.05 * dx * V * V * std::pow(std::fabs(S) * h, 1.5) /
           ((G - 1.0) * (G - 1.0) * (D / 1000.0) * std::sqrt(gravity));
}

double sed_transport_capacity_class(const ov_sed_view& v, int method, int c, double Sf, double h, double q, double dx,
                                    double a, double b, double crit, double factor) {
    if (std::fabs(q) < min_discharge || h <= 0.0) return 0.0;
    const double V = q / h;
    const double power = std::fabs(V * Sf);
    if (crit > power || power <= 0.0) return 0.0;
    const double R = (power - crit) / power;
    const double tau = unit_weight_water * h * std::fabs(Sf);
    const double omega = tau * std::fabs(V);
    switch (method) {
    case capacity_code::size_classes: {
        const double G = v.specific_gravity[c];
        return sed_capacity_term(V, dx, Sf, v.class_diameter[c], G, h) * G * water_density_g / (dx * dx) * factor * R;
    }
    case capacity_code::kilinc_richardson:
        return 25500.0 * std::pow(std::fabs(Sf), 1.6667) * std::pow(std::fabs(q), 2.035) / (dx * 1.102e-06) * factor *
               R;
    case capacity_code::stream_power:
        return a * std::pow(omega, b) * 1000.0 / dx * factor * R;
    case capacity_code::stream_power_1_5:
        return a * std::pow(std::pow(omega, 1.5), b) * 1000.0 / dx * factor * R;
    case capacity_code::unit_stream_power:
        return a * std::pow(power, b) * factor * R;
    case capacity_code::shear_stress:
        return a * std::pow(tau, b) * 1000.0 / dx * factor * R;
    default:
        return 0.0;
    }
}

void ov_sed_cell(const ov_sed_view& v, int i, double dt, double S) {
    const double h = v.sed_mean_depth[i];
    const double qx = v.ov_flux_x[i] / v.dx, qy = v.ov_flux_y[i] / v.dx;
    const double q = std::sqrt(qx * qx + qy * qy);
    const double V = h > 0.0 ? q / h : 0.0;
    if (V == 0.0 && v.rain_rate[i] == 0.0) {
        clear_uptake(v, i);
        return;
    }
    const double Sf = friction_slope(v, i);
    double Msus = 0.0;
    for (int c = 1; c <= v.nclasses; ++c) Msus += v.ov_mass[v.ncontaminants + c][i];
    const cell_capacity cap = capacities(v, i, Sf, h, q, dt);
    const double D = splash_mass(v, i, h, dt) + flow_mass(v, i, h, V, Sf, Msus, cap.concentration, dt);

    double Mdep = 0.0;
    if (S < dry_depth) {
        for (int c = 1; c <= v.nclasses; ++c) v.sed_fract[i][c][deposit_share] = 0.0;
    } else {
        for (int c = 1; c <= v.nclasses; ++c) Mdep += v.mass_sed[i][c][deposited_pool];
        deposited_shares(v, i);
    }
    split_detached(v, i, D, Mdep);

    // Entrainment: the soil's class mix, shifted towards the deposited pool's
    // as that pool covers the capacity.
    const double Vdep = S >= dry_depth ? deposited_shares(v, i) : 0.0;
    const double r2 = cap.volume >= dry_depth ? std::min(1.0, Vdep / cap.volume) : 1.0;
    for (int c = 1; c <= v.nclasses; ++c) {
        if (Vdep <= dry_depth) v.sed_fract[i][c][deposit_share] = 0.0;
        double* rate = &v.ov_uptake_rate[v.ncontaminants + c][i];
        const double k = v.capacity_method == capacity_code::size_classes ? *rate : cap.one;
        *rate = (v.sed_fract[i][c][soil_fraction] * (1.0 - r2) + v.sed_fract[i][c][deposit_share] * r2) * k;
    }
}

void ov_sed_transport(const ov_sed_view& v, double dt, double S) {
    for (int i = 1; i <= v.ncells; ++i) v.sed_mean_depth[i] = 0.5 * (v.ov_depth[i] + v.ov_depth_start[i]);
    for (int i = 1; i <= v.ncells; ++i) {
        const double h = v.sed_mean_depth[i];
        if (h <= dry_depth && v.rain_rate[i] <= 0.0) {
            for (int c = 1; c <= v.nclasses; ++c) {
                v.ov_uptake_rate[v.ncontaminants + c][i] = 0.0;
                v.ov_decay_coef[v.ncontaminants + c][i] = 0.0;
            }
            continue;
        }
        ov_sed_cell(v, i, dt, S);
        for (int c = 1; c <= v.nclasses; ++c) {
            const double ws = settling_velocity(v.class_diameter[c], v.specific_gravity[c], v.water_kin_viscosity);
            // Water too shallow to hold the particles lets them all settle within the interval.
            double rate = h > 0.0 ? ws / h : 1.0 / dt;
            if (rate * dt > 1.0) rate = 1.0 / dt;
            v.ov_decay_coef[v.ncontaminants + c][i] = rate;
        }
    }
}

}  // namespace zorva::sed_classes
