// Explicit channel routing: the lateral inflow from the stream cells, the
// extent of the channel-network lakes and the router, called by the channel
// step through the physics table (model/run/physics_table.h).
// The process as a whole:
//   options: the channel cards in project_options
//            (model/core/project_options.h); set_channel_method and
//            copy_explicit_channel (model/run/run_parameters.cpp) derive
//            chan_explic from the routing card and copy the explicit
//            router's settings into the state (model/core/model_state.h);
//   state:   member channel, a state_channel with its lakes, structures,
//            chan_clock, files, switches, volumes, chan_exchange_state,
//            dry_chan_steps and chan_outlet_volume_step
//            (model/core/model_state.h); the link codes link_code
//            (model/core/link_kinds.h); the lake_* water books
//            (model/core/loop_state.h);
//   set-up:  setup_channel_network (model/input/later_setups.h), run by
//            read_inputs, then build_connectivity, check_lake_levels and
//            init_channel_depths (model/input/input_sequence.h); init_clocks
//            (model/run/run_clock.h) sets its clock;
//   steps:   channel_step (model/run/run_steps.h) calls lateral_inflow,
//            update_lake_extent and ex_flow_route (model/run/physics_table.h);
//            groundwater_step (model/run/run_steps.h) calls ex_section
//            (model/run/physics_table.h) after the aquifer exchange;
//   booking: book_lateral_inflow, book_outlet_volume, book_lake_exchange,
//            book_stream_exchange, book_stream_point_volume,
//            book_lake_point_volume, book_first_order_volume,
//            book_chan_cleanup_volume, book_lake_bed_seepage,
//            book_lake_taken_cell_water (model/core/books.h);
//   close:   close_all_files and free_all_arrays (model/output/run_outputs.h)
//            close the channel files and release the group.
#pragma once

#include "model/core/model_arrays.h"
#include "model/process/groundwater.h"

namespace zorva {

struct model_state;
struct channel_view;
struct channel_flags;

struct channel_route_args {
    double dt = 0.0;  // seconds of the channel interval
    // The stream- and lake-bed exchange the router calls at each sub-step (the
    // time loop hands over the one of its physics table).
    int (*aquifer_exchange)(model_state&, const gw_solve_args&) = river_aquifer_exchange;
};

// Moves the surface water of the stream cells into the channels; returns the volume (m3).
double lateral_inflow(model_state& state, const channel_route_args& args);
// Stage, area and cells of every channel-network lake from its volume.
void update_lake_extent(model_state& state);
// Water the pipe network put on the cells a channel lake covers joins the lake, booked.
void gather_lake_cell_water(model_state& state);
// Routes the network over dt and stores the outlet volume of the interval in
// chan_outlet_volume_step; returns the exchange state (-1 after a failure).
int ex_flow_route(model_state& state, const channel_route_args& args);

// The channel view of the run record, as the entry points fill it: the
// kernels book through the run's books; `flags` reach the run record only
// through the entry points. Filled afresh after anything resizes the arrays.
channel_view channel_view_of(model_state& state, channel_flags& flags);

// Node discharges of the whole network from the current geometry into q
// ([node][link]); -1 after a fatal stop (message printed), else 0.
int chan_flows(model_state& state, array2d<double>& q, double now);
// Capture of stream nodes by rising channel lakes and their release.
void capture_and_release(model_state& state);

}  // namespace zorva
