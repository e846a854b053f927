// The superlink pipe network and its tile drains, called by the pipe-network
// step through the physics table (model/run/physics_table.h).
// The process as a whole:
//   options: STORM_SEWER and the pipe-network cards in project_options
//            (model/core/project_options.h), read where used;
//   state:   member pipes, a state_pipe with the network, tile drains,
//            the solver's sjunc_inflow, Q_node and slink_node_depth,
//            slink_clock and slink_call_count (model/core/model_state.h);
//   set-up:  read_superlink_input (model/input/pipe_sac_input.h), run by
//            read_inputs (model/input/input_sequence.h); init_clocks
//            (model/run/run_clock.h) sets its clock;
//   steps:   superlink_step (model/run/run_steps.h) calls superlink_solve
//            and tile_drain_inflow (model/run/physics_table.h);
//   booking: book_superlink_volumes, book_pipe_water (the water held,
//            measured by pipe_network_volume, model/process/pipe_network.h),
//            book_tile_drain_volume (model/core/books.h);
//   close:   close_all_files and free_all_arrays (model/output/run_outputs.h)
//            close the report files and release the groups.
#pragma once

namespace zorva {

struct model_state;

struct superlink_args {
    double dt = 0.0;       // seconds since the pipe step last acted
    int call_count = 0;    // 0 on the first call of a run
};

int superlink_solve(model_state& state, const superlink_args& args);
// Inflow of every drain pipe from the water table of its cell; 1 when some
// drain's water surface differs from its water table (the drains stay on
// either way).
int tile_drain_inflow(model_state& state);

}  // namespace zorva
