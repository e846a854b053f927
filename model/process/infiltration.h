// Infiltration and soil water: the Green-Ampt variants and the Richards
// solver. The infiltration step calls exactly one of them per interval
// through the physics table (model/run/physics_table.h).
// The process as a whole:
//   options: the infiltration cards in project_options
//            (model/core/project_options.h); set_infiltration_method and
//            copy_soil_flags (model/run/run_parameters.cpp) derive
//            green_ampt_on, inf_redist, inf_layered_soil, inf_richards and
//            the parameter switches (model/core/model_state.h) from the
//            cards, the method by infiltration_code
//            (model/core/method_codes.h); the Richards options are read
//            where used, by richards_code (model/core/method_codes.h);
//   state:   member soil, a state_soil with the Green-Ampt,
//            redistribution, layered and Richards arrays, infil_clock and the
//            switches green_ampt_on, inf_redist, inf_layered_soil and
//            inf_richards (model/core/model_state.h); infil_volume_run and the
//            other soil water books (model/core/loop_state.h);
//   set-up:  alloc_cell_arrays (model/input/cell_arrays.h), read_soils
//            (model/input/soil_readers.h) and read_richards_soils
//            (model/input/richards_setup.h), run by read_inputs
//            (model/input/input_sequence.h); init_clocks
//            (model/run/run_clock.h) sets its clock;
//   steps:   infiltration_step (model/run/run_steps.h) calls one of
//            green_ampt_infil, green_ampt_redist, layered_green_ampt and
//            richards_solve (model/run/physics_table.h);
//   booking: book_infiltrated_depth, book_infiltrated_volume,
//            book_exfil_volume, book_et_depth, book_richards_return
//            (model/core/books.h);
//   close:   close_all_files and free_all_arrays (model/output/run_outputs.h)
//            close the soil maps and release the groups.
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
