// Soil-moisture output locations: the last reader of the input sequence.
// (check_lake_levels and init_surface_volume are declared in input_sequence.h.)
#pragma once

namespace zorva {

struct model_state;

void read_theta_locations(model_state& state);

}  // namespace zorva
