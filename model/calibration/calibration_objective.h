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
    // Set (after its message) when the calibration cannot go on: the replace
    // file failed or does not match the parameters, or the observations need
    // more slots than the run has. The driver stops; a later call of the
    // objective makes no run and returns failed_trial_objective.
    int calibration_stopped = 0;
    // Why the first trial that failed (its run stopped, or a compared slot
    // got no result) failed: the message it stopped with; empty while none
    // has failed.
    std::string first_failure;
};

// A slot's peak or volume takes part when its weight exceeds this.
inline constexpr double obs_weight_threshold = 1e-6;
// The objective of a trial whose run failed or left an observed slot without
// a result: worse than any real fit, so such a trial never becomes the best.
inline constexpr double failed_trial_objective = 1e30;

// Reads the observation file; 1 on success, -1 after a message naming the
// file (and line) when it cannot be read, a compared observation is 0 or
// below, or no peak or volume is compared at all.
int read_obs_file(obs_record& obs, const std::string& file_name);
void free_obs_record(obs_record& obs);

// Runs the project once with the trial values x[1..n] put into the replaced
// parameters and returns the objective for the observed events.
double run_calibration_model(const std::string& replace_file, const std::string& project_file,
                             const std::vector<double>& x, obs_record& obs, int n);

// Scores a finished run's slots against the observations (appends to the
// trial logs "%d_hmle.dat" and "%d_obs.log"); failed_trial_objective when a
// compared slot holds no result.
double evaluate_calib_run(const std::vector<double>& sim_peak, const std::vector<double>& sim_volume,
                          obs_record& obs, int process_rank);

// True when a trial's objective value is no result: the failed-trial value
// or a value that is not a number.
inline bool trial_failed(double objective_value) { return !(objective_value < failed_trial_objective); }

// Keeps `reason` as the first failure's message unless one is kept already.
void note_first_failure(obs_record& obs, const std::string& reason);
// Prints that all `runs` runs of the calibration failed, so that it has no
// best result, with the first failure's message. Called by both drivers.
void report_all_runs_failed(const char* calibration, int runs, const obs_record& obs);

// Appends "Trial objective set to 1e30: <reason>" to the trial's "%d_hmle.dat".
void note_failed_trial(int process_rank, const std::string& reason);

// The heteroscedastic maximum likelihood estimator of the compared slots;
// appends its block to "%d_hmle.dat". -1.0 when nothing is compared.
double calc_hmle(int process_rank, obs_record& obs, const std::vector<double>& sim_peak,
                 const std::vector<double>& sim_volume);
// Sets volume_scale: the largest observed peak over the largest observed volume.
void calc_volume_scale(obs_record& obs);

}  // namespace zorva
