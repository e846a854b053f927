// Sacramento channel weights: the topographic index of the channel-containing
// cells turned into weights that sum to 1, per channel cell on the grid or
// per grid-stream entry for non-orthogonal channels. Called by
// setup_channel_network; read by the Sacramento step.
#pragma once

namespace zorva {

struct model_state;

// Nothing unless Sacramento accounting and explicit channel routing are both
// on. False, with the run stopped, when the weights cannot be formed.
bool check_sacramento_weights(model_state& state);

}  // namespace zorva
