// Saturated groundwater and the stream-aquifer exchange, called by the
// groundwater step through the physics table (model/run/physics_table.h).
// The process as a whole:
//   options: the groundwater cards in project_options
//            (model/core/project_options.h), read where they live through
//            the member's options pointer: the solver's gw_lsor_dir,
//            gw_relax_coeff, gw_lsor_con, gw_leakage_rate
//            (model/process/groundwater_fields.cpp), the clock's gw_timestep
//            (model/run/run_clock.cpp), the maps' gw_boundfile,
//            gw_hycond_map, gw_porosity_map, gw_well_level_given
//            (model/input/groundwater_inputs.cpp); copy_groundwater
//            (model/run/run_parameters.cpp) derives gw_simulation,
//            gw_output and stream_loss and sets aquifer_delta_z
//            (model/core/model_state.h);
//   state:   member groundwater, a state_groundwater with the aquifer
//            arrays, wells, the line system, gw_clock, the gw_* files,
//            gw_volume_init, gw_volume_final, water_table_prev, gw_pump_rate
//            and gw_to_unsat_depth (model/core/model_state.h);
//            groundwater_args_for (model/run/run_steps.h)
//            fills gw_solve_args with what the entries read of the soil
//            member (recharge_depth, the Richards columns), take from the
//            overland member (exfil_depth), the pipes member (tile_cell_work)
//            and the channel member (lake_stream_loss_work, its switches, the
//            whole channel for the exchange), and write into the soil member
//            (richards_nodes, cell_wt_node) and the channel member
//            (lake_seepage_rate, qriv, gst_qriv) (model/process/groundwater.h);
//            the gw_* water books (model/core/loop_state.h); the boundary
//            codes gw_head_boundary, gw_stream_boundary,
//            gw_no_recharge_boundary (model/core/gw_boundary_codes.h) and the
//            exchange codes exchange_code (model/core/method_codes.h);
//   set-up:  alloc_cell_arrays (model/input/cell_arrays.h), read_soils
//            (model/input/soil_readers.h) with read_water_table
//            (model/input/soil_readers.cpp), read_groundwater
//            (model/input/groundwater_inputs.h), the wells' wells_from_map
//            (model/process/groundwater_wells.h), run by read_inputs
//            (model/input/input_sequence.h); init_clocks
//            (model/run/run_clock.h) sets the groundwater clock;
//   steps:   groundwater_step (model/run/run_steps.h) calls gw_solve and
//            river_aquifer_exchange (model/process/groundwater.h) and, with
//            Richards columns, brooks_corey_props or havercamp_props
//            (model/run/physics_table.h); channel_step
//            (model/run/run_steps.h) hands routed_aquifer_exchange
//            (model/run/run_steps.h) to the channel router, which calls it at
//            each sub-step; settle_groundwater (model/run/run_steps.h) books
//            what waits for the aquifer after the time loop, before the
//            writers;
//   booking: book_previous_aquifer_exchange, book_gw_solve_volume,
//            book_gw_fluxes, book_gw_cell_fluxes, book_cell_recharge,
//            book_recharge_to_run, book_recharge_depth_sum,
//            book_gw_trickle_volume, book_lake_exchange,
//            book_lake_seepage_volume, book_stream_aquifer_volume,
//            book_gw_pending_volume, book_run_end_groundwater
//            (model/core/books.h);
//   close:   close_all_files and free_all_arrays
//            (model/output/run_outputs.h) close the groundwater files and
//            release the group, release_well_instances
//            (model/process/groundwater_wells.h) the wells.
#pragma once

namespace zorva {

struct model_state;
struct richards_node_arrays;
struct soil_type_rec;
struct state_channel;

// The interval and what the groundwater entries read of, and write into, the
// other members of the run state; the driver fills them at the call.
struct gw_solve_args {
    double dt = 0.0;  // seconds of the groundwater interval

    // Read from the soil member by gw_solve: the recharge it takes (cm by
    // cell; null: none) and, with the Richards columns, their soil types.
    const double* recharge_depth = nullptr;
    int inf_richards = 0;
    int richards_node_dim = 0;  // last node index the column arrays hold
    const int* cell_soil_type = nullptr;
    const soil_type_rec* soil_types = nullptr;
    const int *layer1_last_node = nullptr, *layer2_last_node = nullptr, *layer3_last_node = nullptr;
    // Written into the soil member by gw_solve: the Richards columns re-fitted
    // to the new water table and their saturated node below it, by cell.
    richards_node_arrays* richards_nodes = nullptr;
    int* cell_wt_node = nullptr;
    // Read from the soil member by river_aquifer_exchange: the conductivity
    // under the lakes (m/s by cell; null: none).
    const double* soil_conductivity = nullptr;

    // Taken (read and cleared) from the overland member by gw_solve: the
    // exfiltrated depth (m by cell); null: none.
    double* exfil_depth = nullptr;
    // Taken from the pipes member by gw_solve: the water (m3 by cell) the tile
    // drains drew since the last solve; null: none.
    double* tile_cell_work = nullptr;

    // Read from the channel member by gw_solve: explicit channels and the
    // channel lakes' exchange with the aquifer.
    int chan_explic = 0, lakes_on = 0, chan_gw_exchange = 0;
    // Taken from the channel member by gw_solve: the lake-bed water (m3 by
    // cell) since the last solve; null: none.
    double* lake_stream_loss_work = nullptr;
    // Read from the channel member by river_aquifer_exchange: the network, its
    // sections, lakes and grid-stream entries (many fields, so the member);
    // null: there is no exchange.
    const state_channel* channel = nullptr;
    // Written into the channel member by river_aquifer_exchange: the lake-bed
    // seepage (m3/s by cell, into the lake), the exchange of each node
    // ([node][link], m2/s) and of each grid-stream entry ([stream cell][entry]).
    double* lake_seepage_rate = nullptr;
    double* const* qriv = nullptr;
    double* const* gst_qriv = nullptr;
};

// Advances the water table over dt; returns the source volume of the step (m3).
double gw_solve(model_state& state, const gw_solve_args& args);
// Exchange flows between the aquifer and the channels; returns an
// exchange_code: channels_gain when some node gains from the aquifer (the
// channels are then routed), channels_lose when wet nodes only lose (the
// step changes their areas without routing), else none (also without a
// channel in args).
int river_aquifer_exchange(model_state& state, const gw_solve_args& args);

// Re-fits the soil column of `cell` to its new water table and stores the
// depth moved into the aquifer in gw_coupling_depth; false after a stop.
bool couple_water_table(model_state& state, const gw_solve_args& args, int cell);

}  // namespace zorva
