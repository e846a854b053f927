// Monte Carlo calibration: parameter vectors drawn uniformly within their
// bounds, one whole model run per vector through the calibration objective,
// a log line per run and the vector with the smallest objective reported.
// Created by run_montecarlo_mode (the "-m" mode).
#pragma once

#include <string>
#include <vector>

#include "model/calibration/calibration_objective.h"
#include "model/core/file_handle.h"

namespace zorva {

using calib_objective_fn = double (*)(const std::string& replace_file, const std::string& project_file,
                                      const std::vector<double>& x, obs_record& obs, int n);

// Longest file name of the Monte Carlo input file.
inline constexpr std::size_t max_montecarlo_name_length = 199;

class montecarlo {
public:
    // Reads the input file and the observation file, seeds the draws and
    // opens the run log; input_ok tells whether all of it succeeded.
    montecarlo(int run_count, const std::string& input_file);
    virtual ~montecarlo() = default;
    montecarlo(const montecarlo&) = delete;
    montecarlo& operator=(const montecarlo&) = delete;

    // 1 when the input file was read whole, 0 after a message.
    virtual int read_input(const std::string& input_file);
    // Fills params[1..n] with a uniform draw in [min, max) of each parameter.
    virtual void draw_sample();

    // Makes the runs; 1 after them, 0 when the input was not read or the
    // objective stopped the calibration.
    int run();
    void log_run(double value);
    void report();
    // Seeds the draws with `seed` instead of the clock (reproducible runs).
    void reseed(unsigned seed);

    int is_master = 1;
    int process_id = 0;
    obs_record observations;
    file_handle run_log;
    std::string project_file;
    std::string replace_file;
    std::string observation_file;
    int runs = 0;
    int nparams = 0;
    std::vector<double> param_min;  // 1..n
    std::vector<double> param_max;  // 1..n
    int input_ok = 0;
    std::vector<double> params;       // 0..n, element 0 is 0
    std::vector<double> best_params;  // 1..n
    double best_value = 0.0;
    int failed_runs = 0;  // runs whose objective is no result (trial_failed)
    calib_objective_fn objective = nullptr;

private:
    bool open_run_log();
};

}  // namespace zorva
