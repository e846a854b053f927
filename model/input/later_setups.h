// Set-up routines that the input sequence calls and whose bodies come with the
// channel-network and Q5 work: the channel network and the Q5 segment fluxes.
// Called by read_inputs (the transport set-up is model/transport's).
#pragma once

namespace zorva {

struct model_state;

void setup_channel_network(model_state& state);

// Creates the Q5 segment flux record and initialises it from the segment map.
void setup_q5_segment_fluxes(model_state& state);

}  // namespace zorva
