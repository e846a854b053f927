// Channel and lake constituent arrays and the channel point inputs. Called
// last by the channel network set-up.
#pragma once

namespace zorva {

struct model_state;

void alloc_channel_contaminants(model_state& state);

}  // namespace zorva
