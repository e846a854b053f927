// The SCE-UA calibration: its control record, set-up, search and results.
// run_sce_mode (the "-c" mode) reads the control from an input file and
// searches with the calibration objective; the grid partitioning sets it up
// directly and searches with its own objective.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/print_format.h"
#include "model/calibration/calibration_objective.h"
#include "model/core/file_handle.h"

namespace zorva {

// Limits of the search's work storage.
inline constexpr int sce_max_params = 16;
inline constexpr int sce_max_population = 1320;  // npg x ngs
inline constexpr int sce_max_subcomplex = 50;
// Longest file name the input file may give.
inline constexpr std::size_t sce_max_name_length = 1023;

// The objective without a model: f(x[1..n], n, a, b, m).
using sce_direct_fn = std::function<double(const std::vector<double>& x, int n, const std::vector<double>& a,
                                           std::vector<double>& b, int m)>;
// The calibration objective: one model run per trial point.
using sce_calib_fn = std::function<double(const std::string& replace_file, const std::string& project_file,
                                          const std::vector<double>& x, obs_record& obs, int n)>;

struct sce_control {
    file_handle log_file;  // "log_file.txt", opened at the first run
    int log_failed = 0;
    std::string project_file;
    std::string replace_file;
    std::string observation_file;
    int output_on = 0;
    file_handle output_file;  // "sce_output.dat"
    int names_from_file = 0;  // 1: "-c" mode, names from the input file
    int setup_done = 0;
    sce_direct_fn direct_objective;
    sce_calib_fn calib_objective;
    int nparams = 0;
    int max_trials = 0;
    int kstop = 0;
    int random_seed = 0;
    int ngs = 0;   // complexes
    int npg = 0;   // points per complex
    int nps = 0;   // points per sub-complex
    int nspl = 0;  // evolution steps per complex and loop
    int min_complexes = 0;
    int init_flag = 0;
    int print_flag = 0;
    int defaults_flag = 0;
    double change_tol = 0.0;
    std::vector<double> direct_obs_a, direct_obs_b;
    int direct_obs_count = 0;
    std::vector<double> start_point, lower_bound, upper_bound;  // 1..n
    std::vector<double> best_point;                             // 1..n
    obs_record observations;
    int objective_kind = 0;  // 1: the calibration objective
    std::vector<double> spread_max, spread_min, spread_mean;
    int random_state = 0;
    std::string input_name;  // the input file, for messages
    int output_held = 0;     // 1: "sce_output.dat" is not open yet; its text is kept in held_output
    std::string held_output;
    int failed_runs = 0;     // calibration runs whose objective is no result (trial_failed)
};

// Reads the input file (which it closes) and checks the values; setup_done is
// 1 only when both succeed. What they write for "sce_output.dat" is held
// until sce_open_output, so that a calibration refused before its search
// leaves the report of an earlier one as it was.
void sce_setup_from_file(sce_control& c, file_handle input);
// Opens "sce_output.dat" and writes the held text into it; false after a
// message when it cannot be opened.
bool sce_open_output(sce_control& c);
// Reads the input file; 0, or -1 after a message. Closes the file.
int scein(sce_control& c, file_handle input);
// Settles the counts: the number of warnings, or -1 when the input cannot be
// searched (after a message).
int sce_check_params(sce_control& c);
// The set-up of a search without input file (grid partitioning).
void sce_setup_direct(sce_control& c, int n, double change_tol, int random_seed, const std::vector<double>& start,
                      const std::vector<double>& lower, const std::vector<double>& upper);
// The extra data of the direct objective.
void sce_set_observations(sce_control& c, const std::vector<double>& a, const std::vector<double>& b, int m);

// Runs the search; the number of objective evaluations made, or -1.
int sceua(sce_control& c);
// Copies the best point into best[1..n].
void sce_get_best(const sce_control& c, std::vector<double>& best);

// What the "-c" mode calls for the observations and for each trial; a test
// puts in an objective of its own.
struct sce_mode_calls {
    std::function<int(obs_record&, const std::string&)> read_observations = read_obs_file;
    sce_calib_fn objective = run_calibration_model;
};
// The "-c" mode with these calls: 0 after a search, 1 when it cannot start or
// fails.
int run_sce_mode(const std::string& control_file, const sce_mode_calls& calls);

// Writes a line to "sce_output.dat" when it is open.
void sce_output(sce_control& c, const char* fmt, ...) ZORVA_PRINTF_LIKE(2, 3);

}  // namespace zorva
