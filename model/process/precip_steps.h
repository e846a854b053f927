// Precipitation steps of the time loop: the start of each precipitation event,
// the update of the cells' rain rates at each record, and the rain added to the
// surface at each overland interval.
#pragma once

namespace zorva {

struct model_state;

void precip_event_step(model_state& state);
void precip_update_step(model_state& state);
void add_precip_step(model_state& state);

}  // namespace zorva
