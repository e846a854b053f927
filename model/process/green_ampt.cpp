// Single-layer and multi-layered Green-Ampt steps: the closed-form step at
// the interval's mean rate, and the implicit Green-Ampt equation solved by
// Newton's method over three soil layers. Called by the infiltration step.
#include "model/process/green_ampt.h"

#include <cmath>

#include "model/core/soil_slots.h"

namespace zorva {

namespace {

constexpr double dry_surface = 1e-10;  // m: no infiltration below this depth

// Takes what infiltrates over dt at rate f (m/s) from the surface: all the
// surface water when the capacity exceeds it. Returns the rate applied.
double take_from_surface(double& depth, double f, double dt) {
    if (f * dt < depth) {
        depth -= f * dt;
        return f;
    }
    f = depth / dt;
    depth = 0.0;
    return f;
}

}  // namespace

void green_ampt_infil(const infil_surface& cells, const green_ampt_soil& soil, double dt) {
    for (int i = 1; i <= cells.ncells; ++i) {
        double& h = cells.ov_depth[i];
        if (h < dry_surface) {
            cells.infil_rate[i] = 0.0;
            continue;
        }
        const double k = soil.conductivity[i];
        const double psi = soil.capillary[i];
        const double m = soil.moisture[i];
        double& f_cum = cells.infil_depth[i];
        const double p = k * dt - 2.0 * f_cum;
        double f = (p + std::sqrt(p * p + 8.0 * k * dt * (psi * m + f_cum))) / (2.0 * dt);
        if (soil.area_reduction) f *= soil.area_reduction[i];
        f = take_from_surface(h, f, dt);
        f_cum += f * dt;
        cells.infil_rate[i] = f * 360000.0;
    }
}

namespace {

// One layer's values of a soil class in the units of the soil table (cm, cm/h).
struct ga_layer {
    double k, psi, dtheta, depth;
};

ga_layer class_layer(const soil_type_rec& rec, int layer) {
    const auto at = [&rec, layer](int slot) { return rec.value[static_cast<std::size_t>(slot + layer)]; };
    ga_layer l{at(soil_slot_ks), at(soil_slot_capillary), at(soil_slot_thetas) - at(soil_slot_theta),
               at(soil_slot_thickness)};
    if (l.dtheta == 0.0) l.dtheta = at(soil_slot_thetas) * 0.01;
    return l;
}

// Effective conductivity, suction and deficit of the layer holding the front.
struct ga_effective {
    double k, psi, dtheta;
};

ga_effective effective_layer(const ga_layer (&l)[3], double z, double f) {
    if (z <= l[0].depth) return {l[0].k, l[0].psi, l[0].dtheta};
    if (z <= l[0].depth + l[1].depth) {
        const double z2 = (f - l[0].depth * l[0].dtheta) / l[1].dtheta;
        return {(z2 + l[0].depth) / (l[0].depth / l[0].k + z2 / l[1].k), l[1].psi, l[1].dtheta};
    }
    const double z3 = (f - (l[1].depth * l[1].dtheta + l[0].depth * l[0].dtheta)) / l[2].dtheta;
    return {(l[0].depth + l[1].depth + z3) / (z3 / l[2].k + l[0].depth / l[0].k + l[1].depth / l[1].k), l[2].psi,
            l[2].dtheta};
}

// Front depth (cm) that holds the cumulative depth f (cm).
double front_depth(const ga_layer (&l)[3], double f) {
    double z = f / l[0].dtheta;
    if (l[0].depth < z) z = l[0].depth + (f - l[0].depth * l[0].dtheta) / l[1].dtheta;
    if (l[0].depth + l[1].depth < z)
        z = l[0].depth + l[1].depth + (f - (l[1].depth * l[1].dtheta + l[0].depth * l[0].dtheta)) / l[2].dtheta;
    return z;
}

// Solves S ln((Fn + S)/(F + S)) + K dt - Fn + F = 0 for Fn; false when the
// iteration limit is reached first.
bool solve_implicit_ga(double s, double k_dt, double f, double& fn) {
    if (!(s > 0.0)) {  // no suction: the front moves at the conductivity
        fn = f + k_dt;
        return true;
    }
    fn = f + 0.1;
    for (int pass = 0; pass < layered_newton_limit; ++pass) {
        const double r = s * std::log((fn + s) / (f + s)) + k_dt - fn + f;
        if (std::fabs(r) <= 0.0001) return true;
        fn -= r / (s / (fn + s) - 1.0);
        if (fn < f) fn = f;  // the root lies above F: keep the logarithm defined
    }
    return false;
}

}  // namespace

int layered_green_ampt(const infil_surface& cells, const layered_soil& soil, double dt) {
    const double dt_h = dt / 3600.0;
    int unconverged = 0;
    for (int i = 1; i <= cells.ncells; ++i) {
        if (cells.ov_depth[i] < dry_surface) {
            cells.infil_rate[i] = 0.0;
            continue;
        }
        const soil_type_rec& rec = (*soil.soil_types)[static_cast<std::size_t>(soil.cell_soil_type[i])];
        const ga_layer l[3] = {class_layer(rec, 0), class_layer(rec, 1), class_layer(rec, 2)};
        double h = cells.ov_depth[i] > 0.0 ? cells.ov_depth[i] * 100.0 : 0.0;
        double f = cells.infil_depth[i] > 0.0 ? cells.infil_depth[i] * 100.0 : 0.0;
        double z = soil.front_depth_cm[i];
        const ga_effective e = effective_layer(l, z, f);
        double fn = f;
        if (!solve_implicit_ga(e.dtheta * e.psi, e.k * dt_h, f, fn)) ++unconverged;
        // The surface gives up exactly what the soil gains over the interval.
        const double gain = fn - f;
        if (gain < h) {
            cells.infil_rate[i] = gain / dt_h;
            h -= gain;
            f = fn;
            z = front_depth(l, fn);
        } else {
            cells.infil_rate[i] = h / dt_h;
            f += h;
            z += h / e.dtheta;
            h = 0.0;
        }
        cells.ov_depth[i] = h > 0.0 ? h / 100.0 : 0.0;
        cells.infil_depth[i] = f / 100.0;
        soil.front_depth_cm[i] = z;
    }
    return unconverged;
}

}  // namespace zorva
