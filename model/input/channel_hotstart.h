// Channel hotstart file (READ_CHAN_HOTSTART): water depths and discharges of
// chosen channel nodes. Called by the channel network set-up.
#pragma once

namespace zorva {

struct model_state;

void read_channel_hotstart(model_state& state);

}  // namespace zorva
