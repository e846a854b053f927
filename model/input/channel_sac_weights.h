// Sacramento channel weights from the topographic index of the channel
// cells. Called by the channel network set-up.
#pragma once

namespace zorva {

struct model_state;

void check_sacramento_weights(model_state& state);

}  // namespace zorva
