// Precipitation steps whose bodies come with the precipitation processes.
// Projects are refused at start-up until then (see the precipitation set-up).
#include "model/process/precip_steps.h"

namespace zorva {

void precip_event_step(model_state&) {}
void precip_update_step(model_state&) {}
void add_precip_step(model_state&) {}

}  // namespace zorva
