// Explicit channel routing: the lateral inflow from the stream cells, the
// extent of the channel-network lakes and the router, called by the channel
// step through the physics table (model/core/physics_table.h).
#pragma once

#include "model/core/model_arrays.h"

namespace zorva {

struct model_state;
struct channel_work;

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

// Node discharges of the whole network from the current geometry into q
// ([node][link]); -1 after a fatal stop (message printed), else 0.
int chan_flows(model_state& state, array2d<double>& q, double now);
// Node discharges as chan_flows, the flows between the nodes of a link over
// the routed nodes of the work's plan.
int chan_flows(model_state& state, const channel_work& work, array2d<double>& q, double now);
// Continuity over h seconds at the routed nodes of the work's plan: new areas
// into `to` from the areas `from`, the discharges qp and the node inflows;
// with `clip` a negative new area becomes 0.
void chan_continuity(model_state& state, const channel_work& work, const array2d<double>& from, array2d<double>& to,
                     double h, double now, bool clip);
// Capture of stream nodes by rising channel lakes and their release.
void capture_and_release(model_state& state);

}  // namespace zorva
