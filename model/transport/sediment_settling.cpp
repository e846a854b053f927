// Settling velocities of the size classes (see sediment_settling.h).
#include "model/transport/sediment_settling.h"

#include <cmath>

namespace zorva {

double mode1_settling_velocity(double d_mm, double nu) {
    constexpr double submerged_g = 16.1865;  // 9.81 x 1.65
    const double d = d_mm / 1000.0;
    if (d <= 0.0001) return submerged_g * d * d / (18.0 * nu);
    const double d_star = d * std::pow(submerged_g / (nu * nu), 0.3333333);
    return 8.0 * nu / d * (std::sqrt(1.0 + 0.0139 * d_star * d_star * d_star) - 1.0);
}

}  // namespace zorva
