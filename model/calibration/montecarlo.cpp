// The Monte Carlo driver (see montecarlo.h): its runs, run log and report,
// and the "-m" mode that creates it.
#include "model/calibration/montecarlo.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "common/print_format.h"
#include "common/rand15.h"
#include "model/calibration/calibration_modes.h"

namespace zorva {

namespace {

constexpr int process_rank = 0;
// The runs are shared out among the calibration's processes: one here.
constexpr int num_run_processes = 1;

// Two tasks started in the same second still draw apart: the process id
// joins the clock and the rank in the seed, and the seed is scrambled before
// it seeds the draws (neighbouring seeds give neighbouring first draws).
unsigned clock_seed() {
    return static_cast<unsigned>(std::time(nullptr)) + static_cast<unsigned>(process_rank) +
           static_cast<unsigned>(::getpid());
}

// A value that is not finite counts as +infinity, so it never stays best.
double comparable(double value) { return std::isfinite(value) ? value : std::numeric_limits<double>::infinity(); }

void write_result(std::FILE* f, double value, const std::vector<double>& params, int n) {
    rt::fprint(f, "%lf:  ", value);
    for (int i = 1; i <= n; ++i) rt::fprint(f, "%lf ", params[static_cast<std::size_t>(i)]);
    rt::fprint(f, "\n");
}

}  // namespace

montecarlo::montecarlo(int run_count, const std::string& input_file) : runs(run_count) {
    input_ok = montecarlo::read_input(input_file);
    rt::rand15_seed_scrambled(clock_seed());
    best_params.assign(static_cast<std::size_t>(nparams) + 1, 0.0);
    if (input_ok) input_ok = read_obs_file(observations, observation_file) == 1 && open_run_log();
}

bool montecarlo::open_run_log() {
    if (!is_master) return true;
    const std::string name = rt::format("log_file_p%d.log", process_id);
    run_log.reset(std::fopen(name.c_str(), "w"));
    if (run_log) return true;
    rt::print("Error: unable to open the Monte Carlo run log %s for writing.\n", name.c_str());
    return false;
}

void montecarlo::reseed(unsigned seed) { rt::rand15_seed(seed); }

void montecarlo::draw_sample() {
    const double unit = 1.0 / (rt::rand15_max + 1.0);
    for (std::size_t i = 1; i <= static_cast<std::size_t>(nparams); ++i)
        params[i] = is_master ? param_min[i] + rt::rand15() * unit * (param_max[i] - param_min[i]) : 0.0;
}

int montecarlo::run() {
    if (!input_ok || !objective) return 0;
    for (int k = 0; k < runs; ++k) {
        draw_sample();
        const double f = objective(replace_file, project_file, params, observations, nparams);
        if (observations.calibration_stopped) return 0;
        if (trial_failed(f)) ++failed_runs;
        log_run(f);
        if (k == 0 || comparable(f) < best_value) {
            best_value = comparable(f);
            for (std::size_t i = 1; i <= static_cast<std::size_t>(nparams); ++i) best_params[i] = params[i];
        }
    }
    return 1;
}

void montecarlo::log_run(double value) {
    if (!is_master || !run_log) return;
    write_result(run_log.get(), value, params, nparams);
    std::fflush(run_log.get());
}

void montecarlo::report() {
    std::fflush(stdout);
    if (!is_master || process_rank != 0) return;
    rt::print("\n\nBest objective function value: %lf\nParameters:\n ", best_value);
    for (std::size_t i = 1; i <= static_cast<std::size_t>(nparams); ++i) rt::print("%lf ", best_params[i]);
    rt::print("\n");
    file_handle best(std::fopen("best.out", "w"));
    if (!best) {
        rt::print("Warning: Unable to open the best.out file. Only printing results to stdout.\n");
        return;
    }
    write_result(best.get(), best_value, best_params, nparams);
}

int run_montecarlo_mode(int run_count, const std::string& control_file) {
    if (run_count < 1) {
        rt::print("Error: the Monte Carlo run count must be 1 or more (%d given).\n", run_count);
        return 0;
    }
    montecarlo mc(run_count / num_run_processes, control_file);
    mc.objective = run_calibration_model;
    if (mc.run() != 1) return 0;
    if (mc.runs > 0 && mc.failed_runs == mc.runs) {
        report_all_runs_failed("Monte Carlo calibration", mc.runs, mc.observations);
        return 0;
    }
    mc.report();
    return 1;
}

}  // namespace zorva
