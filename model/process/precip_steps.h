// Precipitation step of the time loop: the rain added to the surface at each
// overland interval.
#pragma once

namespace zorva {

struct model_state;

void add_precip_step(model_state& state);

}  // namespace zorva
