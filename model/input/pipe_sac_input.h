// Pipe-network and Sacramento input of the input sequence.
// Called by read_inputs.
#pragma once

namespace zorva {

struct model_state;

void read_superlink_input(model_state& state);
void read_sacramento_params(model_state& state);

}  // namespace zorva
