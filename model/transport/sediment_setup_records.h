// Records and water properties of the sediment set-up: the empty sediment
// record and the kinematic viscosity of water. Called by the sediment set-up
// of the input sequence.
#pragma once

namespace zorva {

struct sediment_set;

// Returns the record with every number zero and every array absent.
sediment_set& init_sediment_set(sediment_set& record);

// Kinematic viscosity of water (m2/s) at temp_c degrees Celsius; a temperature
// below freezing is taken as 0.
double water_kin_viscosity(double temp_c);

}  // namespace zorva
