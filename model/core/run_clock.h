// The run's master clock and process clocks: started once the inputs are read,
// advanced at the head of every time-loop pass.
#pragma once

namespace zorva {

struct model_state;

void init_clocks(model_state& state);
void advance_clock(model_state& state);

}  // namespace zorva
