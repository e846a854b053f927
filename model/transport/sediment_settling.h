// Settling velocities of the sediment size classes, computed per run by the
// sediment set-up and by the overland erosion when the set-up left none.
#pragma once

namespace zorva {

// Settling velocity (m/s) of a particle of d_mm millimetres in water of
// kinematic viscosity nu (m2/s): Stokes' law up to 0.1 mm, the drag form of
// the dimensionless diameter above.
double mode1_settling_velocity(double d_mm, double nu);

}  // namespace zorva
