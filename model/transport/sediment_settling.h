// Settling velocity of a sediment particle in still water, used by the
// sediment set-up to fill the run's per-class settling velocities and by the
// overland erosion of erosion mode 1.
#pragma once

namespace zorva {

// Settling velocity (m/s) of a particle of diameter d_mm (millimetres) and
// specific gravity 2.65 in water of kinematic viscosity nu (m2/s): Stokes'
// law up to 0.1 mm, the dimensionless-diameter form above it.
double mode1_settling_velocity(double d_mm, double nu);

}  // namespace zorva
