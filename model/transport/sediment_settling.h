// Settling velocity of a sediment particle in still water, used by the
// sediment set-up to fill the run's per-class settling velocities, by the
// overland erosion of erosion mode 1 and by the size classes of erosion
// mode 2.
#pragma once

namespace zorva {

// Specific gravity of the particles of erosion mode 1 (quartz).
inline constexpr double quartz_specific_gravity = 2.65;

// Settling velocity (m/s) of a particle of diameter d_mm (millimetres) and
// specific gravity G in water of kinematic viscosity nu (m2/s): Stokes' law
// up to 0.1 mm, the dimensionless-diameter form above it.
double settling_velocity(double d_mm, double G, double nu);

// The same for a particle of specific gravity 2.65.
inline double mode1_settling_velocity(double d_mm, double nu) {
    return settling_velocity(d_mm, quartz_specific_gravity, nu);
}

}  // namespace zorva
