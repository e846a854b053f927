// Settling velocity of a sediment particle (see sediment_settling.h).
#include "model/transport/sediment_settling.h"

#include <cmath>

namespace zorva {

namespace {

// Gravity times the submerged specific gravity (9.81 x 1.65), m/s2.
constexpr double submerged_gravity = 16.1865;
// Largest diameter (m) settling by Stokes' law.
constexpr double stokes_limit_m = 0.0001;

}  // namespace

double mode1_settling_velocity(double d_mm, double nu) {
    const double d = d_mm / 1000.0;
    if (d <= stokes_limit_m) return submerged_gravity * d * d / (18.0 * nu);
    const double d_star = d * std::pow(submerged_gravity / (nu * nu), 0.3333333);
    return (8.0 * nu / d) * (std::sqrt(1.0 + 0.0139 * d_star * d_star * d_star) - 1.0);
}

}  // namespace zorva
