// The model's own calibration modes (SCE-UA and Monte Carlo) and the objective
// that runs one whole simulation per trial parameter set.
#pragma once

#include <string>

namespace zorva {

// The "-c" mode: SCE-UA calibration driven by the given input file; 0 after
// a search, 1 when the calibration cannot start, the search fails or none of
// its runs succeeded.
int run_sce_mode(const std::string& control_file);
// The "-m" mode: Monte Carlo calibration with the given number of runs. 1 when
// the runs were made and reported, 0 when the calibration could not start,
// was stopped or had no run that succeeded (after its message); the program
// then exits with status 1.
int run_montecarlo_mode(int run_count, const std::string& control_file);

}  // namespace zorva
