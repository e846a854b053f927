// The small routines that end a failing start-up step of the toolbox: the
// pause before exit, the out-of-memory report and the usage lines. Called by
// the entry and by the start-up readers.
#pragma once

#include "toolbox/estimation/control_record.h"

namespace toolbox {

// Kept as the place where a message used to be held on the console before the
// program ends; it returns at once.
void PauseBeforeExit();
// Prints "Not enough memory to allocate buffer" and returns 1.
ErrorFlag ReportOutOfMemory();
// Prints the four lines shown when no control file is named.
void PrintUsage();

}  // namespace toolbox
