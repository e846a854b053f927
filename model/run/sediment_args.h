// The args of the sediment entries of the physics table, filled by the
// driver steps from the members the entries read: chan_sediment_args_for by
// the channel step (steps_channel.cpp), overland_erosion_args_for by the
// overland step (steps_overland.cpp), ov_contaminant_args_for by the overland
// transport step (steps_pipe_transport.cpp), sediment_event_args_for by the
// event start and end steps (steps_event_start.cpp). Tests that run an entry on a
// whole run record fill its args the same way.
#pragma once

#include "model/transport/channel_transport.h"
#include "model/transport/overland_transport.h"
#include "model/transport/transport_lifecycle.h"

namespace zorva {

struct model_state;

// The channel member and the routed flow area of the outlet node, for
// chan_sediment_transport over dt seconds.
channel_transport_args chan_sediment_args_for(model_state& state, double dt);
// The overland water after the routing and the rain reaching the ground, for
// overland_erosion over dt seconds.
overland_transport_args overland_erosion_args_for(model_state& state, double dt);
// The overland water of the interval, the snowmelt, the channel exchange and
// the channel lakes, for ov_contaminant_transport over dt seconds.
overland_transport_args ov_contaminant_args_for(model_state& state, double dt);
// The event number and the channel network, for start_sediment_event and
// carry_sediment_event.
sediment_event_args sediment_event_args_for(model_state& state);

}  // namespace zorva
