// Infiltration and soil water: the Green-Ampt variants and the Richards
// solver. The infiltration step calls exactly one of them per interval
// through the physics table (model/run/physics_table.h).
// The process as a whole:
//   options: the infiltration cards in project_options
//            (model/core/project_options.h), read where
//            used; read_run_parameters (model/run/run_parameters.cpp) derives
//            the effective switches;
//   state:   state_soil and state_richards (model/core/model_state.h);
//   set-up:  alloc_cell_arrays (model/input/cell_arrays.h), read_soils
//            (model/input/soil_readers.h) and read_richards_soils
//            (model/input/richards_setup.h), run by read_inputs;
//   step:    infiltration_step (model/run/steps_soil.cpp);
//   booking: book_infiltrated_depth, book_infiltrated_volume,
//            book_exfil_volume (model/core/books.h);
//   close: free_all_arrays (model/output/run_closing.cpp) releases the group.
#pragma once

namespace zorva {

struct model_state;

struct infiltration_args {
    double dt = 0.0;  // seconds since the infiltration step last acted
};

void green_ampt_redist(model_state& state, const infiltration_args& args);
void green_ampt_infil(model_state& state, const infiltration_args& args);
void layered_green_ampt(model_state& state, const infiltration_args& args);
// Returns the evapotranspired depth of the interval (m).
double richards_solve(model_state& state, const infiltration_args& args);
// Warns about the sub-steps the Richards solver could not finish cleanly since
// the last call and clears the counts; called at the end of every event.
void report_richards_troubles(model_state& state);

// Moisture content and hydraulic conductivity of the nodes of one cell's
// Richards column from their heads: Brooks-Corey or Havercamp relations.
void brooks_corey_props(model_state& state, int cell);
void havercamp_props(model_state& state, int cell);

}  // namespace zorva
