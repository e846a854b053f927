// The model program's command line: the mode it asks for and the file it names.
#pragma once

#include <string>

namespace zorva {

enum run_mode : int {
    mode_none = 0,
    mode_project = 1,
    mode_sce = 2,
    mode_batch = 3,
    mode_version = 4,
    mode_help = 5,
    mode_montecarlo = 6,
    mode_sensitivity = 7,
};

struct command_line {
    int mode = mode_none;
    std::string input_file;  // project or control file; empty in batch and version modes
    int refused = 0;         // 1: a run count outside the range of an integer; the program exits with 1
};

// Fills `cmd` from the arguments; returns the run count (1 unless a number
// follows "-m" or "-b"). After printing the usage text, or refusing the
// command line with a message (`refused` set), the mode is mode_none and the
// result -1.
int parse_command_line(command_line& cmd, int argc, const char* const* argv);

void print_usage();
void print_banner();

}  // namespace zorva
