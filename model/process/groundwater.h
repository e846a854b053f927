// Saturated groundwater and the stream-aquifer exchange, called by the
// groundwater step through the physics table (model/run/physics_table.h).
// The process as a whole:
//   options: the groundwater cards in project_options
//            (model/core/project_options.h), read where
//            used; read_run_parameters (model/run/run_parameters.cpp) derives
//            the effective switches;
//   state:   state_groundwater (model/core/model_state.h);
//   set-up:  alloc_cell_arrays (model/input/cell_arrays.h), read_water_table
//            (model/input/soil_readers.h) and read_groundwater
//            (model/input/groundwater_inputs.h), run by read_inputs;
//   step:    groundwater_step (model/run/steps_groundwater.cpp);
//   booking: book_gw_solve_volume, book_gw_cell_fluxes,
//            book_stream_aquifer_volume (model/core/books.h);
//   close: free_all_arrays (model/output/run_closing.cpp) releases the group.
#pragma once

namespace zorva {

struct model_state;

struct gw_solve_args {
    double dt = 0.0;  // seconds of the groundwater interval
};

// Advances the water table over dt; returns the source volume of the step (m3).
double gw_solve(model_state& state, const gw_solve_args& args);
// Exchange flows between the aquifer and the channels; returns 1 while the
// channels are idle, 2 after the exchange changed the channel areas.
int river_aquifer_exchange(model_state& state, const gw_solve_args& args);

// Re-fits the soil column of `cell` to its new water table and stores the
// depth moved into the aquifer in gw_coupling_depth; false after a stop.
bool couple_water_table(model_state& state, int cell);

}  // namespace zorva
