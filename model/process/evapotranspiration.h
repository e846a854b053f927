// Evapotranspiration, lake evaporation, frozen ground and snow: the hourly
// processes of long-term runs and the soil-moisture update of redistribution
// runs, called through the physics table (model/run/physics_table.h).
// The process as a whole:
//   options: the hydro-meteorology and evapotranspiration cards in
//            project_options (model/core/project_options.h), read where
//            used through s.run.options; copy_hmet_and_et
//            (model/run/run_parameters.cpp) copies the long-term switch and
//            the soil-moisture depths and derives the parameter switches
//            albedo_given, vheight_given, tcoeff_given, canopy_given and
//            wilting_point_given (model/core/model_state.h);
//   state:   member et, a state_et with the meteorological data,
//            hmet_clock, et_clock and hmet_aet_cm (model/core/model_state.h);
//            the et_* water books (model/core/loop_state.h);
//            evapo_trans_args carry the soil member's area_reduction
//            (model/process/evapotranspiration.h); the snow and
//            interception args are in their own headers
//            (model/process/snow.h, model/process/interception.h);
//   set-up:  alloc_cell_arrays (model/input/cell_arrays.h) and read_et_params
//            (model/input/soil_readers.h), run by read_inputs
//            (model/input/input_sequence.h); init_clocks
//            (model/run/run_clock.h) sets the clocks;
//   steps:   hmet_step (model/run/run_steps.h) calls read_hmet, evapo_trans,
//            lake_evaporation, frozen_ground_index_update and snow_melt
//            (model/run/physics_table.h); et_step (model/run/run_steps.h)
//            calls et_soil_moisture_update (model/run/physics_table.h);
//   booking: book_et_depth, book_lake_evaporation, book_direct_evap_depth,
//            book_clear_event_et, book_root_extraction_event
//            (model/core/books.h);
//   close:   close_all_files and free_all_arrays (model/output/run_outputs.h)
//            close the weather and parameter files and release the group.
#pragma once

#include "model/process/interception.h"
#include "model/process/snow.h"

namespace zorva {

struct model_state;

// What the hourly step hands the evapotranspiration rates besides the run record.
struct evapo_trans_args {
    // Read from the soil member: the share of each cell's area that
    // evapotranspires; null without AREA_REDUCTION.
    const double* area_reduction = nullptr;
};

// Per-cell wet and dry evapotranspiration rates for the hour of the record
// held in the state.
void evapo_trans(model_state& state, const evapo_trans_args& args);

struct et_update_args {
    double dt = 0.0;  // seconds since the ET step last acted
    double top_layer_depth_cm = 0.0;
    // Read from the et member: the wet and dry rates (cm/s), the wilting
    // point, the snow water equivalent and whether snow lies.
    const double* et_rate_wet = nullptr;
    const double* et_rate_dry = nullptr;
    const double* wilting_point = nullptr;
    const double* snow_water_equiv = nullptr;
    int snow_present = 0;
    // Written into the et member: the evapotranspired depth (cm).
    double* cum_et_depth = nullptr;
    // Written into the overland member: the surface water depth (m).
    double* ov_depth = nullptr;
    // Read from the overland member: the rain rate and the lake cells (null
    // when no overland lake map is given).
    const double* rain_rate = nullptr;
    const int* olake_cell = nullptr;
    // Read from the channel member: the lake cells (null when the channel lakes are off).
    const int* lake_cell = nullptr;
    // Read and written in the groundwater member: 1 where the water table
    // reaches the surface (set where a cell's soil column has no depth).
    int* gw_surface_cell = nullptr;
};
// Soil-moisture update of redistribution runs; returns the evapotranspired depth (m).
double et_soil_moisture_update(model_state& state, const et_update_args& args);

}  // namespace zorva
