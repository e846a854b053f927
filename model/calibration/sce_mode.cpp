// The "-c" mode: SCE-UA calibration of a project against observed event
// peaks and volumes, one whole model run per trial. Called by the program
// entry with the SCE input file.
#include <cstdio>
#include <string>
#include <vector>

#include "common/print_format.h"
#include "model/calibration/calibration_modes.h"
#include "model/calibration/sce_control.h"
#include "model/core/file_open.h"

namespace zorva {

namespace {

// The best point on the console and in "best.out" (no process prefix).
void report_best(const sce_control& c, int runs) {
    std::vector<double> best;
    sce_get_best(c, best);
    file_handle out(std::fopen("best.out", "w"));
    rt::print("The best results of the SCE calibration after %d runs:\n", runs);
    if (out)
        rt::fprint(out.get(), "The best results of the SCE calibration %d runs:\n", runs);
    else
        rt::print("Warning: Unable to open the best.out file. Only printing results to stdout.\n");
    for (std::size_t j = 1; j < best.size(); ++j) {
        if (out) rt::fprint(out.get(), "%lf\n", best[j]);
        rt::print("%lf\n", best[j]);
    }
}

// The project must open before the first run: without it no run can start.
bool project_readable(const sce_control& c) {
    std::string name = c.project_file;
    if (open_file(name, "r")) return true;
    rt::print("Error: the project file %s named in the SCE input file %s cannot be opened.\n", name.c_str(),
              c.input_name.c_str());
    return false;
}

}  // namespace

int run_sce_mode(const std::string& control_file, const sce_mode_calls& calls) {
    sce_control c;
    c.names_from_file = 1;
    c.input_name = control_file;
    std::string name = control_file;
    file_handle input = open_file(name, "r");
    if (!input)
        rt::print("Can't open SCE input file %s\n", control_file.c_str());
    else
        sce_setup_from_file(c, std::move(input));
    if (c.setup_done && !project_readable(c)) return 1;
    if (calls.read_observations(c.observations, c.observation_file) != 1) {
        rt::print("Error: unable to open the observation file for reading or problem while reading it.\n");
        return 1;
    }
    c.calib_objective = calls.objective;
    c.objective_kind = 1;
    // The report is opened only for a search that can start; a refused one
    // writes nothing into it.
    const long population = static_cast<long>(c.npg) * c.ngs;
    if (c.setup_done && c.max_trials >= population && !sce_open_output(c)) return 1;
    const int runs = sceua(c);
    if (runs <= 0) {
        rt::print("Error: unable to successfully run the SCE method\n");
        return 1;
    }
    if (c.failed_runs == runs) {
        report_all_runs_failed("SCE calibration", runs, c.observations);
        return 1;
    }
    report_best(c, runs);
    return 0;
}

int run_sce_mode(const std::string& control_file) { return run_sce_mode(control_file, sce_mode_calls{}); }

}  // namespace zorva
