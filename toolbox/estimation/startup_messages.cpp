// Pause, out-of-memory report and usage lines of the toolbox start-up.
#include "toolbox/estimation/startup_messages.h"

#include "common/print_format.h"

namespace toolbox {

void PauseBeforeExit() {}

ErrorFlag ReportOutOfMemory() {
    rt::print("Not enough memory to allocate buffer");
    rt::print("\n");
    PauseBeforeExit();
    return 1;
}

void PrintUsage() {
    rt::print("\n");
    rt::print("No command line arguments.\n");
    rt::print("At the command prompt, please also enter the name\n");
    rt::print("of the input control file following the Program name.\n");
}

}  // namespace toolbox
