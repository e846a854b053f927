// The nutrient species' routed values as the outputs show them: the outlet
// values of the nutrient hydrographs and the stream species' [node][link]
// arrays, refreshed after each constituent step that moves the species.
#pragma once

#include "model/transport/channel_transport.h"

namespace zorva {

struct model_state;

// After a channel water-quality step of args.dt seconds: each species' outlet
// concentration and mass are those of the last node of the last link, and
// the stream species' conc and mass are the routed node values (dmdt the
// change of mass over the step, per second). Of the args it reads the step
// and the network (nlinks, node_dim, nx1).
void nutrient_values_from_channels(model_state& state, const channel_transport_args& args);

// Before an overland transport step: keeps each overland species' masses in
// its dmdt array, for the step's rate of change.
void nutrient_masses_before_overland(model_state& state);

// After an overland transport step of `dt` seconds: each overland species'
// dmdt is its change of mass over the step, per second; in a run without
// channel constituent routing (chan_explic, of the channel member, and
// chan_con_on) its outlet concentration and mass are those of the outlet cell.
void nutrient_values_from_overland(model_state& state, double dt, bool chan_explic);

}  // namespace zorva
