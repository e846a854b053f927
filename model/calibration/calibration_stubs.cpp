// The model's own calibration modes, until their drivers are part of the build:
// each says so and makes no run.
#include "common/print_format.h"
#include "model/calibration/calibration_modes.h"
#include "model/calibration/calibration_objective.h"

namespace zorva {

int run_montecarlo_mode(int run_count, const std::string& control_file) {
    rt::print("Error: Monte Carlo calibration is not part of this build of ZORVA (%d runs, control file %s).\n",
              run_count, control_file.c_str());
    return 0;
}

int read_obs_file(obs_record&, const std::string&) { return -1; }

double run_calibration_model(const std::string&, const std::string&, const std::vector<double>&, obs_record&, int) {
    return -1.0;
}

}  // namespace zorva
