// Channel and lake constituent arrays: the per-constituent node and lake
// arrays and mass totals, the channel contaminant point inputs, the channel
// constituent output file and the initial masses and coefficients. Called by
// setup_channel_network (alloc_channel_contaminants) and by the initial
// channel state once the node areas exist (set_initial_channel_concentrations).
#pragma once

namespace zorva {

struct model_state;

// Nothing when channel constituent transport is off. False, with the run
// stopped, when the output file cannot be opened or the point-input file is refused.
bool alloc_channel_contaminants(model_state& state);

// The initial concentration at every channel node that holds water (area above 1e-16).
void set_initial_channel_concentrations(model_state& state);

}  // namespace zorva
