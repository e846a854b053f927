// Canopy interception: the canopy store takes its share of each interval's
// rain and the rest reaches the ground as net rain. The rain step calls the
// entry point with interception on, after the interval's rain rates are set
// and before the rain is added to the cells (the net rain is what falls).
// The process as a whole:
//   options: INTERCEPTION_COEFF and STORAGE_CAPACITY in project_options
//            (model/core/project_options.h), read where used through
//            s.run.options;
//   state:   member overland: interception_coeff, storage_capacity,
//            interception_store, net_rain_rate and the interception_volume
//            totals of state_overland (model/core/model_state.h);
//            interception_args carry the channel member's lake_cell
//            (model/process/interception.h);
//   set-up:  read_interception (model/input/surface_params.h), run by
//            read_inputs (model/input/input_sequence.h);
//   steps:   add_precip_step (model/run/run_steps.h) calls
//            canopy_interception (model/run/physics_table.h) with the
//            channel_lake_cells (model/run/member_cells.h);
//            event_start_step (model/run/run_steps.h) empties the store;
//   booking: book_interception_volume, book_interception_emptied
//            (model/core/books.h);
//   close:   close_all_files and free_all_arrays (model/output/run_outputs.h)
//            close its maps and release the arrays with their group.
#pragma once

namespace zorva {

struct model_state;

// Divisor of the canopy parameters (and factor of the canopy resistance) by
// month and latitude (degrees): 1 in summer, up to 4 in winter.
double seasonal_divisor(int month, double latitude);

// Per-cell arrays (1-based) of the interception kernel; rain in mm/h, the
// store in mm. lake_cell is null when channel lakes are off.
struct canopy_cells {
    int ncells = 0;
    const double* storage_capacity = nullptr;
    const double* interception_coeff = nullptr;
    const double* rain_rate = nullptr;
    double* net_rain_rate = nullptr;
    double* interception_store = nullptr;
    const int* lake_cell = nullptr;
};

// Splits the rain of one interval of dt seconds; returns the depth caught,
// summed over the cells (mm).
double canopy_interception(const canopy_cells& cells, double divisor, double dt);

// What the rain step hands the interception besides the run record.
struct interception_args {
    double dt = 0.0;  // seconds of the rain interval
    // Read from the channel member: the channel lake by cell (0 none), whose
    // rain is not intercepted; null with channel lakes off.
    const int* lake_cell = nullptr;
};

// Entry point for the rain step: fills net_rain_rate from rain_rate and books
// the caught volume.
void canopy_interception(model_state& state, const interception_args& args);

}  // namespace zorva
