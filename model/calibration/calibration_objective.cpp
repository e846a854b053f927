// The calibration objective: one whole model run per trial parameter set,
// with the trial values put into the replaced parameters of the project's
// input lines, scored against the observed events. Called by the Monte Carlo
// and SCE-UA drivers through their objective pointer.
#include "model/calibration/calibration_objective.h"

#include <climits>
#include <cmath>

#include "common/console_tail.h"
#include "common/print_format.h"
#include "model/core/calib_results.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/process_memory.h"
#include "model/core/replace_params.h"
#include "model/run/run_simulation.h"

namespace zorva {

namespace {

// This process's rank among the calibration's processes: every run is one process.
constexpr int process_rank = 0;

bool refuse_trial_values(const std::string& message) {
    rt::print("Error: %s; the calibration stops.\n", message.c_str());
    free_replace_pairs();
    return false;
}

// Reads the replace-parameter file and puts x[1..n] into its pairs in file
// order; integer pairs take the nearest integer. False after a message when
// the file cannot be read or its pairs do not match the parameters one to one.
bool load_trial_values(const std::string& replace_file, const std::vector<double>& x, int n) {
    free_replace_pairs();
    if (read_replace_params(replace_file) != 0)
        return refuse_trial_values(rt::format("the calibration cannot read its replace-parameter file %s",
                                              replace_file.c_str()));
    const auto pairs = static_cast<long>(replace_pair_list.size());
    if (pairs != n || x.size() < static_cast<std::size_t>(n) + 1)
        return refuse_trial_values(rt::format("the replace-parameter file %s gives %ld pairs for %d calibrated "
                                              "parameters (one pair each)",
                                              replace_file.c_str(), pairs, n));
    std::size_t k = 1;
    for (replace_pair& pair : replace_pair_list) {
        const double value = x[k++];
        pair.dvalue = value;
        if (pair.type == 1) continue;
        if (!(std::fabs(value) < INT_MAX))
            return refuse_trial_values(rt::format("the trial value %lf of the integer pair %s lies outside the "
                                                  "range of an integer", value, pair.tag.c_str()));
        pair.ivalue = static_cast<int>(std::lround(value));
    }
    return true;
}

// The failed trial's line in the trial log: the stop message's lines, trimmed
// and joined on one line.
std::string failed_run_reason(const std::string& message) {
    std::string joined;
    std::size_t start = 0;
    while (start < message.size()) {
        std::size_t end = message.find('\n', start);
        if (end == std::string::npos) end = message.size();
        const std::size_t first = message.find_first_not_of(" \t\r", start);
        std::size_t last = message.find_last_not_of(" \t\r", end == 0 ? 0 : end - 1);
        if (first != std::string::npos && first < end && last != std::string::npos && last >= first) {
            if (!joined.empty()) joined += " / ";
            joined += message.substr(first, last - first + 1);
        }
        start = end + 1;
    }
    return joined.empty() ? std::string("the model run failed") : "the model run failed: " + joined;
}

// Runs the trial's simulation; the project's own replacement cards refuse it.
bool run_trial(const std::string& project_file, calib_results& results) {
    process_mem.calibration_trial = 1;
    process_mem.calibration_refused = 0;
    // A stop whose message the run printed itself is told by the lines it printed.
    rt::clear_console_tail();
    const bool ran = run_simulation(project_file, &results);
    process_mem.calibration_trial = 0;
    return ran;
}

}  // namespace

double run_calibration_model(const std::string& replace_file, const std::string& project_file,
                             const std::vector<double>& x, obs_record& obs, int n) {
    if (obs.calibration_stopped) return failed_trial_objective;
    calib_file_prefix = 1;
    process_number = process_rank;
    if (!load_trial_values(replace_file, x, n)) {
        obs.calibration_stopped = 1;
        return failed_trial_objective;
    }
    replace_on = 1;

    calib_results results;
    if (!run_trial(project_file, results)) {
        if (process_mem.calibration_refused) {
            obs.calibration_stopped = 1;
            return failed_trial_objective;
        }
        note_failed_trial(process_rank, failed_run_reason(err_rec.stop_message));
        note_first_failure(obs, err_rec.stop_message);
        return failed_trial_objective;
    }
    const long slots = static_cast<long>(results.event_count) * results.slot_count;
    if (obs.obs_count > slots) {
        rt::print("Error: the observation file gives %d slots but the run of %s has only %ld (%d events of %d "
                  "slots); the calibration stops.\n",
                  obs.obs_count, project_file.c_str(), slots, results.event_count, results.slot_count);
        obs.calibration_stopped = 1;
        return failed_trial_objective;
    }
    return evaluate_calib_run(results.sim_peak, results.sim_volume, obs, process_rank);
}

void note_first_failure(obs_record& obs, const std::string& reason) {
    if (!obs.first_failure.empty()) return;
    obs.first_failure = reason.empty() ? std::string("(its message is printed above)\n") : reason;
    if (obs.first_failure.back() != '\n') obs.first_failure += '\n';
}

void report_all_runs_failed(const char* calibration, int runs, const obs_record& obs) {
    rt::print("\nError: all %d runs of the %s failed, so it has no best result and writes no best.out.\n"
              "The first failed run stopped with:\n%s",
              runs, calibration, obs.first_failure.empty() ? "(no message)\n" : obs.first_failure.c_str());
}

}  // namespace zorva
