// The nutrient species' routed values as the outputs show them: the outlet
// values of the nutrient hydrographs and the stream species' [node][link]
// arrays, refreshed after each constituent step that moves the species.
#pragma once

namespace zorva {

struct model_state;

// After a channel water-quality step of `dt` seconds: each species' outlet
// concentration and mass are those of the last node of the last link, and
// the stream species' conc and mass are the routed node values (dmdt the
// change of mass over the step, per second).
void nutrient_values_from_channels(model_state& state, double dt);

// After an overland transport step in a run without channel constituent
// routing: each species' outlet concentration and mass are those of the
// outlet cell. Does nothing when the channels route the constituents.
void nutrient_values_from_overland(model_state& state);

}  // namespace zorva
