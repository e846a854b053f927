// Evapotranspiration, lake evaporation, frozen ground and snow: the hourly
// processes of long-term runs and the soil-moisture update of redistribution
// runs, called through the physics table (model/run/physics_table.h).
// The process as a whole:
//   options: the hydro-meteorology and evapotranspiration cards in
//            project_options (model/core/project_options.h), read where
//            used; read_run_parameters (model/run/run_parameters.cpp) derives
//            the effective switches;
//   state:   state_hmet_et (model/core/model_state.h);
//   set-up:  alloc_cell_arrays (model/input/cell_arrays.h) and read_et_params
//            (model/input/soil_readers.h), run by read_inputs;
//   steps:   hmet_step (model/run/steps_hmet.cpp) and et_step
//            (model/run/steps_soil.cpp);
//   booking: book_et_depth, book_lake_evaporation, book_interception_volume
//            (model/core/books.h);
//   close: free_all_arrays (model/output/run_closing.cpp) releases the group.
#pragma once

namespace zorva {

struct model_state;

// Per-cell wet and dry evapotranspiration rates for the hour of the record
// held in the state.
void evapo_trans(model_state& state);
// Removes the hour's evaporation from the channel-network lakes.
void lake_evaporation(model_state& state);
void frozen_ground_index_update(model_state& state, double temperature);
// Melts snow over the hour; the result is the new snow-present flag.
int snow_melt(model_state& state);
// Canopy interception over dt seconds: fills net_rain_rate from rain_rate.
void canopy_interception(model_state& state, double dt);

struct et_update_args {
    double dt = 0.0;  // seconds since the ET step last acted
    double top_layer_depth_cm = 0.0;
};
// Soil-moisture update of redistribution runs; returns the evapotranspired depth (m).
double et_soil_moisture_update(model_state& state, const et_update_args& args);

}  // namespace zorva
