// Rain-splash and flow detachment of one cell (see ov_erosion_kernels.h).
// Detached sediment comes from the cell's deposited pool; what that pool
// lacks comes from the soil, split by the soil fractions of the classes and
// booked as eroded.
#include <cmath>

#include "model/transport/ov_erosion_kernels.h"

namespace zorva::erosion_kernels {

namespace {

double deposited_sum(const erosion_view& v, int cell) {
    double s = 0.0;
    for (int k = 1; k <= v.nclasses; ++k) s += v.pools(cell, k)[deposited_pool];
    return s;
}

double soil_fraction_sum(const erosion_view& v, int cell) {
    double f = 0.0;
    for (int k = 1; k <= v.nclasses; ++k) f += v.fractions(cell, k)[soil_fraction];
    return f;
}

// Moves `detached` from the deposited to the suspended pool of every class
// in proportion to the class's share of the deposited pool `deposited`.
void move_share(const erosion_view& v, int cell, double detached, double deposited) {
    for (int k = 1; k <= v.nclasses; ++k) {
        double* pool = v.pools(cell, k);
        const double share = pool[deposited_pool] / deposited;
        v.fractions(cell, k)[deposit_share] = share;
        const double d = detached * share;
        pool[suspended_pool] += d;
        pool[deposited_pool] -= d;
    }
}

// The deposited pool falls short of `detached` by `lack`: the soil gives the
// lack, class by class, and the whole deposited pool goes into suspension.
void detach_with_soil(const erosion_view& v, int cell, double detached, double lack, double soil_sum) {
    for (int k = 1; k <= v.nclasses; ++k) {
        double* pool = v.pools(cell, k);
        const double from_soil = lack * v.fractions(cell, k)[soil_fraction] / soil_sum;
        pool[eroded_pool] += from_soil;
        pool[deposited_pool] += from_soil;
        if (v.soil_eroded) v.soil_eroded[k] += from_soil;
        v.fractions(cell, k)[deposit_share] = pool[deposited_pool] / detached;
        pool[suspended_pool] += pool[deposited_pool];
        pool[deposited_pool] = 0.0;
    }
}

// Detaches `detached` m3 from the cell. A deposited pool that holds enough
// (more than enough when `strictly`) gives it alone; otherwise the soil makes
// up the rest when it has classes to give.
void detach(const erosion_view& v, int cell, double detached, bool strictly) {
    if (!(detached > 0.0)) return;
    const double s = deposited_sum(v, cell);
    if (strictly ? s > detached : s >= detached) {
        move_share(v, cell, detached, s);
        return;
    }
    if (s >= detached) return;  // equal under the strict rule: nothing moves
    const double soil_sum = soil_fraction_sum(v, cell);
    if (soil_sum > 0.0) detach_with_soil(v, cell, detached, detached - s, soil_sum);
}

rain_splash splash_by(double r, splash_coefficients c) {
    return {r, c.alpha * std::pow(r, c.beta), 0.00124 * std::pow(r, 0.182)};
}

}  // namespace

splash_coefficients rain_splash_coefficients(double r) {
    if (r < 10.0) return {2.69e-08, 1.6896};
    if (r < 50.0) return {3.75e-08, 1.5545};
    if (r < 100.0) return {6.12e-08, 1.4242};
    return {1.175e-07, 1.2821};
}

rain_splash rain_splash_of(double r) { return splash_by(r, rain_splash_coefficients(r)); }

void rain_detachment(const erosion_view& v, int cell, const rain_splash& rain, double h, double splash) {
    // Deep water damps the splash to nothing (exp underflows to 0 below -746).
    const double exponent = 1.0 - h / rain.critical_depth;
    const double damping = h <= rain.critical_depth ? 1.0 : exponent < -746.0 ? 0.0 : std::exp(exponent);
    const double detached = damping * splash * rain.d0 * v.dt * v.dx * v.dx / sediment_density;
    detach(v, cell, detached, false);
}

void rain_detachment(const erosion_view& v, int cell, double r, double h, double splash, splash_coefficients c) {
    rain_detachment(v, cell, splash_by(r, c), h, splash);
}

void flow_detachment(const erosion_view& v, int cell, double sf, double h, double c, double e, double critical_shear) {
    (void)critical_shear;  // accepted with the soil properties; the detachment rate does not use it
    if (!(sf > 0.0)) return;
    const double shear = water_unit_weight * h * sf;
    const double rate = e == 1.0 ? shear : std::pow(shear, e);  // 1 is the default exponent
    const double detached = c * rate * v.dt * v.dx * v.dx / sediment_density;
    detach(v, cell, detached, true);
}

}  // namespace zorva::erosion_kernels
