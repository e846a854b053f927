// What the channel entries reach of the other processes' members, gathered
// by the driver at each call of a channel entry (the channel, groundwater,
// hourly, pipe-transport and event-end steps).
#pragma once

#include "model/process/channel_routing.h"

namespace zorva {

struct model_state;

// The groundwater, evapotranspiration, overland, soil, pipe-network and
// transport arrays and values the channel entries read and write.
channel_neighbours channel_neighbours_of(model_state& state);

// The arguments of the lateral inflow and the router for a channel interval of dt seconds.
channel_route_args channel_route_args_for(model_state& state, double dt);

}  // namespace zorva
