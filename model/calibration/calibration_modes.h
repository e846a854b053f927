// The model's own calibration modes (SCE-UA and Monte Carlo) and the objective
// that runs one whole simulation per trial parameter set.
#pragma once

#include <string>

namespace zorva {

// The "-c" mode: SCE-UA calibration driven by the given input file; 0 after
// a search, 1 when the calibration cannot start or the search fails.
int run_sce_mode(const std::string& control_file);
// The "-m" mode: Monte Carlo calibration with the given number of runs.
int run_montecarlo_mode(int run_count, const std::string& control_file);

}  // namespace zorva
