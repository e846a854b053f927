// Explicit channel routing: the lateral inflow from the stream cells, the
// extent of the channel-network lakes and the router, called by the channel
// step through the physics table (model/core/physics_table.h).
#pragma once

namespace zorva {

struct model_state;

struct channel_route_args {
    double dt = 0.0;  // seconds of the channel interval
};

// Moves the surface water of the stream cells into the channels; returns the volume (m3).
double lateral_inflow(model_state& state, const channel_route_args& args);
// Stage, area and cells of every channel-network lake from its volume.
void update_lake_extent(model_state& state);
// Routes the network over dt and stores the outlet volume of the interval in
// chan_outlet_volume_step; returns the exchange state (-1 after a failure).
int ex_flow_route(model_state& state, const channel_route_args& args);

}  // namespace zorva
