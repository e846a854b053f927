// The run driver: one complete simulation run from project file to shutdown.
// Called by the program entry for a project run and by the calibration
// objective once per trial parameter set.
#pragma once

#include <string>

namespace zorva {

struct model_state;
struct calib_results;

// Runs one simulation of the project; results show in messages and files.
// A calibration trial passes the record that receives its event peaks and volumes.
// Returns false when a fatal error stopped the run.
bool run_simulation(const std::string& project_file, calib_results* results = nullptr);

// Derives the working time step, grid, output intervals, outlet and geographic
// settings from the run parameters and checks them; stores a code on failure.
void init_run_settings(model_state& state);

}  // namespace zorva
