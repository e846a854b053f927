// The toolbox program: start-up steps in order, the mode, and clean-up.
// Called by the program entry (toolbox_main.cpp) and by tests.
#pragma once

namespace toolbox {

// Returns the process status: 0 success, 1 a failed step.
int RunToolbox(int argc, char** argv);

}  // namespace toolbox
