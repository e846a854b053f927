// Explicit channel routing: the lateral inflow from the stream cells, the
// extent of the channel-network lakes and the router, called by the channel
// step through the physics table (model/run/physics_table.h).
// The process as a whole:
//   options: the channel cards in project_options, read where they are
//            used through the member's options pointer: head_bound,
//            bound_depth, k_river, m_river, stream_cell, write_chan_hotstart,
//            read_chan_hotstart_given and read_chan_hotstart
//            (model/core/project_options.h); set_channel_method and
//            copy_explicit_channel (model/run/run_parameters.cpp) derive
//            chan_explic from the routing card and copy, only with explicit
//            routing, the cards that code of any run reads
//            (model/core/model_state.h);
//   state:   member channel, a state_channel with its lakes, structures,
//            chan_clock, files, switches, volumes, chan_exchange_state,
//            dry_chan_steps and chan_outlet_volume_step
//            (model/core/model_state.h); the link codes link_code
//            (model/core/link_kinds.h); the lake_* water books
//            (model/core/loop_state.h); what the entries read and write of
//            the groundwater, et, overland, soil, pipes and transport
//            members comes in channel_neighbours and channel_route_args
//            (model/process/channel_routing.h), filled at each call by
//            channel_neighbours_of and channel_route_args_for
//            (model/run/channel_neighbours.h);
//   set-up:  setup_channel_network (model/input/later_setups.h), run by
//            read_inputs, then build_connectivity, check_lake_levels and
//            init_channel_depths (model/input/input_sequence.h); init_clocks
//            (model/run/run_clock.h) sets its clock;
//   steps:   channel_step (model/run/run_steps.h) calls lateral_inflow,
//            update_lake_extent and ex_flow_route (model/run/physics_table.h);
//            groundwater_step (model/run/run_steps.h) calls ex_section
//            (model/run/physics_table.h) after the aquifer exchange;
//            hmet_step (model/run/run_steps.h) calls lake_evaporation
//            (model/run/physics_table.h); end_event (model/run/run_steps.h)
//            calls update_lake_extent (model/run/physics_table.h); the pipe
//            transport step calls gather_lake_cell_water
//            (model/process/channel_routing.h) directly;
//   booking: book_lateral_inflow, book_outlet_volume, book_lake_exchange,
//            book_stream_exchange, book_stream_point_volume,
//            book_lake_point_volume, book_first_order_volume,
//            book_chan_cleanup_volume, book_lake_bed_seepage,
//            book_lake_taken_cell_water, book_lake_evaporation
//            (model/core/books.h);
//   close:   close_all_files and free_all_arrays (model/output/run_outputs.h)
//            close the channel files and release the group.
#pragma once

#include "model/core/model_arrays.h"
#include "model/process/groundwater.h"

namespace zorva {

struct model_state;
struct channel_view;
struct channel_flags;
class row_array;

// What the channel entries read and write of the other processes' members.
// The driver fills it at the call (channel_neighbours_of, model/run/run_steps.h);
// left empty, the entries see no aquifer, no surface water and no constituents.
struct channel_neighbours {
    // Read from the groundwater member: whether the aquifer is simulated, and
    // its heads, bottoms and storage coefficients by cell (null when not held).
    int gw_simulation = 0;
    const double* water_table = nullptr;
    const double* aquifer_bottom = nullptr;
    const double* gw_storage_coef = nullptr;
    // Written into the groundwater member: the boundary codes of the cells the
    // lakes take and free, and the stream-bed water each cell gives the aquifer.
    int* gw_boundary = nullptr;
    double* stream_gw_work = nullptr;
    // Read from the et member: the weather of the hour, for the lake evaporation.
    double hmet_temperature = 0.0;
    double hmet_wind_speed = 0.0;
    double hmet_rel_humidity = 0.0;
    // Read and written in the overland member: the surface water depth of each cell (m).
    double* ov_depth = nullptr;
    // Read from the soil member: the Sacramento model's channel inflow.
    double sac_channel_q = 0.0;
    // Read from the pipes member: the pipe-network junctions that may spill into the channels.
    int nsuperjunctions = 0;
    // Read from the transport member: the constituent switches and count, the
    // point inflows of the nodes ([node][link]) and the lake masses.
    int chan_con_on = 0;
    int ov_con_on = 0;
    int nconstituents = 0;
    const double* const* chan_point_Q = nullptr;
    const double* const* lake_mass = nullptr;
    // Written into the transport member: the masses and concentrations of the
    // nodes the lakes capture and release, of the lakes, and of the cells the
    // lakes take (rows by constituent).
    double* const* chan_node_mass = nullptr;
    double* const* chan_node_conc = nullptr;
    double* const* lake_conc = nullptr;
    double* const* lake_chan_exchange_mass = nullptr;
    double* const* lake_ov_inflow_mass = nullptr;
    const row_array* ov_mass_cells = nullptr;
    const row_array* ov_conc_cells = nullptr;
};

struct channel_route_args {
    double dt = 0.0;  // seconds of the channel interval
    // The stream- and lake-bed exchange the router calls at each sub-step: the
    // driver's routed_aquifer_exchange (model/run/run_steps.h), which hands the
    // exchange what it reads of the other members. Null: none was handed over,
    // and a network that exchanges with the aquifer then stops the run.
    int (*aquifer_exchange)(model_state&, const gw_solve_args&) = nullptr;
    channel_neighbours others;  // what the router and the lateral inflow reach of the other members
};

// Moves the surface water of the stream cells into the channels; returns the volume (m3).
double lateral_inflow(model_state& state, const channel_route_args& args);
// Stage, area and cells of every channel-network lake from its volume.
void update_lake_extent(model_state& state, const channel_neighbours& others);
// Removes the hour's evaporation from the channel-network lakes, then updates their extent.
void lake_evaporation(model_state& state, const channel_neighbours& others);
// Water the pipe network put on the cells a channel lake covers joins the lake, booked.
void gather_lake_cell_water(model_state& state, const channel_neighbours& others);
// Routes the network over dt and stores the outlet volume of the interval in
// chan_outlet_volume_step; returns the exchange state (-1 after a failure).
int ex_flow_route(model_state& state, const channel_route_args& args);

// The channel view of the run record, as the entry points fill it: the
// kernels book through the run's books; `flags` reach the run record only
// through the entry points. Filled afresh after anything resizes the arrays.
channel_view channel_view_of(model_state& state, const channel_neighbours& others, channel_flags& flags);
// The view of the channel member alone (geometry and flow, no other member's arrays).
channel_view channel_view_of(model_state& state, channel_flags& flags);

// Node discharges of the whole network from the current geometry into q
// ([node][link]); -1 after a fatal stop (message printed), else 0.
int chan_flows(model_state& state, const channel_neighbours& others, array2d<double>& q, double now);
// Capture of stream nodes by rising channel lakes and their release.
void capture_and_release(model_state& state, const channel_neighbours& others);

}  // namespace zorva
