// Pipe-network and Sacramento input of the input sequence.
// Called by read_inputs.
#pragma once

namespace zorva {

struct model_state;

void read_superlink_input(model_state& state);

// True when the pipe network read fits the solver's limits (1000
// super-junctions, 50 nodes in a link, 1000 superlinks); otherwise stops the
// run with the limit's message.
bool superlink_sizes_fit(const model_state& s);
void read_sacramento_params(model_state& state);

}  // namespace zorva
