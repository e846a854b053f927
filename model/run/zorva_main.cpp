// Entry of the watershed model program: announces itself, reads the command
// line and starts a project run, a calibration mode or the version banner.
// The exit status is 1 when a project run stopped on a fatal error, a
// calibration could not start or was stopped, or the mode asked for has no
// program; 2 for a bad command line; else 0.
#include <cstdio>
#include <string>

#include "common/print_format.h"
#include "model/calibration/calibration_lock.h"
#include "model/calibration/calibration_modes.h"
#include "model/core/command_line.h"
#include "model/run/run_simulation.h"

int main(int argc, char** argv) {
    using namespace zorva;
    rt::print("Serial version of ZORVA starting...\n");
    std::fflush(stdout);

    command_line cmd;
    const int run_count = parse_command_line(cmd, argc, argv);
    // Nothing to run: the usage text was printed or the command line refused.
    if (cmd.mode == mode_none) return cmd.refused;
    if (cmd.mode == mode_batch || cmd.mode == mode_sensitivity) {
        rt::print("Error: %s mode (%s) has no program in this version of zorva: nothing was run.\n",
                  cmd.mode == mode_batch ? "batch" : "sensitivity", cmd.mode == mode_batch ? "-b" : "-s");
        return 1;
    }

    switch (cmd.mode) {
    case mode_project:
        if (!run_simulation(cmd.input_file)) return 1;
        break;
    case mode_sce: {
        const calibration_lock lock("zorva -c " + cmd.input_file);
        if (!lock.held() || run_sce_mode(cmd.input_file) != 0) return 1;
        break;
    }
    case mode_version:
        print_banner();
        break;
    case mode_montecarlo: {
        const calibration_lock lock("zorva " + std::string(argv[1]) + " " + cmd.input_file);
        if (!lock.held() || run_montecarlo_mode(run_count, cmd.input_file) == 0) return 1;
        break;
    }
    default:
        break;
    }
    return 0;
}
