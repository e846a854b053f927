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
    // With mode_none, the program's exit status: 0 after the usage text asked
    // for (no argument, "-h"), 2 for a bad command line (usage text or message).
    int refused = 0;
};

// Fills `cmd` from the arguments; returns the run count (1 unless a number
// follows "-m" or "-b"). A single argument is the project file ("-h" alone
// asks for the usage text); otherwise the first argument is an option word
// ("-c", "-s", "-h", "-v", or "-m"/"-b" with an optional whole run count)
// and the second its file, with nothing after them. After printing the usage
// text, or refusing the command line with a message, the mode is mode_none,
// `refused` holds the exit status and the result is -1.
int parse_command_line(command_line& cmd, int argc, const char* const* argv);

void print_usage();
void print_banner();

}  // namespace zorva
