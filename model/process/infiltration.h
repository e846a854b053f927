// Infiltration and soil water: the Green-Ampt variants and the Richards
// solver. The infiltration step calls exactly one of them per interval
// through the physics table (model/run/physics_table.h).
// The process as a whole:
//   options: the infiltration cards in project_options
//            (model/core/project_options.h), read where used through the
//            run's options: richards_k_option, richards_c_option,
//            richards_iter_max, water_table_given, area_reduction_given
//            (model/core/project_options.h) by richards_code
//            (model/core/method_codes.h); set_infiltration_method and
//            copy_soil_flags (model/run/run_parameters.cpp) derive
//            green_ampt_on, inf_redist, inf_layered_soil, inf_richards,
//            cont_inf_redist, moisture_given and the parameter switches such
//            as conductivity_given (model/core/model_state.h) from the
//            method code infiltration_code (model/core/method_codes.h), the
//            cards and the mapping table; copy_hmet_and_et
//            (model/run/run_parameters.cpp) converts the depths to
//            soil_moist_depth_cm and top_layer_depth_cm
//            (model/core/model_state.h);
//   state:   member soil, a state_soil with the Green-Ampt,
//            redistribution, layered and Richards arrays, infil_clock,
//            soil_type_map_path and the switches green_ampt_on, inf_redist,
//            inf_layered_soil and inf_richards (model/core/model_state.h);
//            infil_volume_run and the other soil water books
//            (model/core/loop_state.h); infiltration_args carries from
//            member overland: ov_depth, rain_rate and olake_cell; from
//            member et: root_depth, et_rate_wet, et_rate_dry,
//            frozen_ground_index and cum_et_depth; from member channel:
//            lake_cell; from member groundwater: gw_surface_cell and the
//            work vectors gw_line_super, gw_line_diag, gw_line_sub and
//            gw_line_rhs (model/process/infiltration.h), filled by
//            infiltration_args_for (model/run/steps_soil.h); et_update_args
//            carries the same kind for the soil-moisture update
//            (model/process/evapotranspiration.h);
//   set-up:  alloc_cell_arrays (model/input/cell_arrays.h), read_soils
//            (model/input/soil_readers.h) and read_richards_soils
//            (model/input/richards_setup.h), run by read_inputs
//            (model/input/input_sequence.h); check_green_ampt_soils
//            (model/process/green_ampt.h); init_clocks
//            (model/run/run_clock.h) sets its clock;
//   steps:   infiltration_step (model/run/run_steps.h) calls one of
//            green_ampt_infil, green_ampt_redist, layered_green_ampt and
//            richards_solve (model/run/physics_table.h); event_start_step
//            (model/run/run_steps.h) brings the Richards columns over a dry
//            period with richards_solve (model/run/physics_table.h); et_step
//            (model/run/run_steps.h) calls et_soil_moisture_update
//            (model/run/physics_table.h) for redistribution runs; end_event
//            (model/run/run_steps.h) calls report_richards_troubles
//            (model/process/infiltration.h);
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
    // Written into the overland member: the surface water depth (m).
    double* ov_depth = nullptr;
    // Read from the overland member: the rain rate and the lake cells (null
    // when no overland lake map is given).
    const double* rain_rate = nullptr;
    const int* olake_cell = nullptr;
    // Read from the et member: root depth (m), the wet and dry rates (cm/s),
    // the frozen ground index.
    const double* root_depth = nullptr;
    const double* et_rate_wet = nullptr;
    const double* et_rate_dry = nullptr;
    const double* frozen_ground_index = nullptr;
    // Written into the et member: the evapotranspired depth (cm).
    double* cum_et_depth = nullptr;
    // Read from the channel member: the lake cells (null when the channel lakes are off).
    const int* lake_cell = nullptr;
    // Read from the groundwater member: 1 where the water table reaches the surface.
    const int* gw_surface_cell = nullptr;
    // Lent by the groundwater member to the Richards solver: the work vectors
    // of its tridiagonal system.
    double* gw_line_super = nullptr;
    double* gw_line_diag = nullptr;
    double* gw_line_sub = nullptr;
    double* gw_line_rhs = nullptr;
};

void green_ampt_redist(model_state& state, const infiltration_args& args);
void green_ampt_infil(model_state& state, const infiltration_args& args);
void layered_green_ampt(model_state& state, const infiltration_args& args);
// Returns the evapotranspired depth of the interval (m).
double richards_solve(model_state& state, const infiltration_args& args);
// Warns about the sub-steps the Richards solver could not finish cleanly since
// the last call and clears the counts; called at the end of every event
// (event_number: the event that ends, from the precipitation member).
void report_richards_troubles(model_state& state, int event_number);

// Moisture content and hydraulic conductivity of the nodes of one cell's
// Richards column from their heads: Brooks-Corey or Havercamp relations.
void brooks_corey_props(model_state& state, int cell);
void havercamp_props(model_state& state, int cell);

}  // namespace zorva
