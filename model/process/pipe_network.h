// The superlink pipe network and its tile drains, called by the pipe-network
// step through the physics table (model/run/physics_table.h).
// The process as a whole:
//   options: STORM_SEWER and the pipe-network cards, storm_sewer_given,
//            storm_sewer, grid_pipe, pipe_head_given, pipe_flow_given and
//            pipe_tile_given in project_options
//            (model/core/project_options.h), read where they live, in the
//            run's options record, by the pipe step, the readers and the
//            writers; the entries read none, and none is copied into the
//            state;
//   state:   member pipes, a state_pipe with the network, tile drains,
//            the solver's sjunc_inflow, Q_node and slink_node_depth,
//            slink_clock and slink_call_count (model/core/model_state.h);
//            the entries' args, superlink_args and tile_drain_args
//            (model/process/pipe_network.h), carry from member overland its
//            ov_depth, olake_cell and overland_lakes, from member channel its
//            sjunc_outlet_q and sjunc_outlet_pending, and from member
//            groundwater its water_table, aquifer_bottom and gw_storage_coef
//            (model/core/model_state.h);
//   set-up:  read_superlink_input (model/input/pipe_sac_input.h), run by
//            read_inputs (model/input/input_sequence.h); init_clocks
//            (model/run/run_clock.h) sets its clock;
//   steps:   superlink_step (model/run/run_steps.h) calls superlink_solve
//            and tile_drain_inflow (model/run/physics_table.h) with the args
//            superlink_args_for and tile_drain_args_for fill
//            (model/run/steps_pipe_transport.cpp);
//   booking: book_superlink_volumes, book_pipe_water (the water held,
//            measured by pipe_network_volume), book_tile_drain_volume
//            (model/core/books.h);
//   close:   close_all_files and free_all_arrays (model/output/run_outputs.h)
//            close the report files and release the member.
#pragma once

namespace zorva {

struct model_state;
struct lake_row;

struct superlink_args {
    double dt = 0.0;       // seconds since the pipe step last acted
    int call_count = 0;    // 0 on the first call of a run
    // Read and written in the overland member: the water depth of every cell
    // (m), which the inlets take from and surcharge and surface outfalls give to.
    double* ov_depth = nullptr;
    // Read from the overland member: the overland lake of every cell (null
    // without an overland lake map).
    const int* olake_cell = nullptr;
    // Written into the overland member: the overland lakes, whose step volume
    // (added_volume) takes what the network gave to or took from their cells.
    lake_row* overland_lakes = nullptr;
    // Written into the channel member: the flow of every channel outfall to
    // its channel node (m3/s), and the water let out there that the channels
    // have still to take (m3; null when the channels keep none).
    double* sjunc_outlet_q = nullptr;
    double* sjunc_outlet_pending = nullptr;
};

struct tile_drain_args {
    // Read from the groundwater member: the water table of every cell (m)
    // and, over a simulated aquifer only (null otherwise), its bottom (m) and
    // storage coefficient.
    const double* water_table = nullptr;
    const double* aquifer_bottom = nullptr;
    const double* gw_storage_coef = nullptr;
};

int superlink_solve(model_state& state, const superlink_args& args);
// Inflow of every drain pipe from the water table of its cell; 1 when some
// drain's water surface differs from its water table (the drains stay on
// either way).
int tile_drain_inflow(model_state& state, const tile_drain_args& args);

}  // namespace zorva
