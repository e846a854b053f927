// The explicit channel router's kernels on the channel view
// (channel_kernels.h): the routing of an interval, the node discharges, the
// continuity passes, the lake capture of stream nodes and the lateral
// exchange with the stream cells. The entry points in channel_entry.cpp fill
// the view and book what these return.
#pragma once

#include "model/process/channel_kernels.h"

namespace zorva {

struct channel_work;

// Routes the interval of dt seconds over the work's plan; the outlet volume
// of the interval into `outlet`. -1 after a fatal stop, else the last exchange status.
int route_channel_interval(const channel_view& view, channel_work& work, double dt, double& outlet);

// Node discharges of the whole network from the current geometry into q
// ([node][link]); -1 after a fatal stop (message printed), else 0.
int chan_flows(const channel_view& view, double* const* q, double now);
// Node discharges as chan_flows, the flows between the nodes of a link over
// the routed nodes of the work's plan.
int chan_flows(const channel_view& view, const channel_work& work, double* const* q, double now);
// Continuity over h seconds at the routed nodes of the work's plan: new areas
// into `to` from the areas `from`, the discharges qp and the node inflows;
// with `clip` a negative new area becomes 0.
void chan_continuity(const channel_view& view, const channel_work& work, const double* const* from,
                     double* const* to, double h, double now, bool clip);

// Capture of stream nodes by rising channel lakes and their release; false
// after a fatal stop. A node taken carries into its lake the lateral inflow
// the cells gave it for the coming interval of dt seconds.
bool capture_release_nodes(const channel_view& view, channel_work& work, double dt = 0.0);

// Stage, area and cells of every lake from its volume; false after a fatal stop.
bool update_lake_extent(const channel_view& view);
// Moves surface water standing on the cells the lakes cover (put there by
// the pipe network) into their lakes.
void gather_lake_cell_water(const channel_view& view);
// Takes the hour's evaporation from a lake's volume (never more than it
// holds) and returns it (m3).
double evaporate_lake(const channel_view& view, int lake);

// Moves the surface water of the stream cells into the channels over dt;
// returns the volume (m3).
double lateral_exchange(const channel_view& view, double dt);

}  // namespace zorva
