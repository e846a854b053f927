// Entry of the watershed model program: announces itself, reads the command
// line and starts a project run, a calibration mode or the version banner.
// The exit status is 1 when a project run stopped on a fatal error or a
// calibration could not start or was stopped, else 0.
#include <cstdio>

#include "common/print_format.h"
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

    switch (cmd.mode) {
    case mode_project:
        if (!run_simulation(cmd.input_file)) return 1;
        break;
    case mode_sce:
        if (run_sce_mode(cmd.input_file) != 0) return 1;
        break;
    case mode_version:
        print_banner();
        break;
    case mode_montecarlo:
        if (run_montecarlo_mode(run_count, cmd.input_file) == 0) return 1;
        break;
    default:
        break;
    }
    return 0;
}
