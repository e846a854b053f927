// Settling velocity of a sediment particle (see sediment_settling.h).
#include "model/transport/sediment_settling.h"

#include <cmath>

namespace zorva {

namespace {

constexpr double gravity = 9.81;        // m/s2
constexpr double fine_limit_mm = 0.1;  // Stokes settling at or below this diameter

}  // namespace

double settling_velocity(double d_mm, double G, double nu) {
    const double d = d_mm / 1000.0;
    const double buoyant = (G - 1.0) * gravity;
    if (d_mm <= fine_limit_mm) return buoyant * d * d / (18.0 * nu);
    const double dstar = d * std::pow(buoyant / (nu * nu), 0.3333333);
    return (8.0 * nu / d) * (std::sqrt(1.0 + 0.0139 * dstar * dstar * dstar) - 1.0);
}

}  // namespace zorva
