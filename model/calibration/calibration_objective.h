// The objective both calibration modes share: one whole model run with the
// trial values, compared with the observed event peaks and volumes.
#pragma once

#include <string>
#include <vector>

namespace zorva {

// Observed events: entries 1..obs_count, one per result slot (the outlet of
// each event, then each hydrograph location).
struct obs_record {
    std::vector<double> obs_peak, obs_volume, peak_weight, volume_weight;
    int obs_count = 0;
    double volume_scale = 0.0;
};

// Reads the observation file; 1 on success, -1 when it cannot be read.
int read_obs_file(obs_record& obs, const std::string& file_name);

// Runs the project once with the trial values x[1..n] put into the replaced
// parameters and returns the objective for the observed events.
double run_calibration_model(const std::string& replace_file, const std::string& project_file,
                             const std::vector<double>& x, obs_record& obs, int n);

}  // namespace zorva
