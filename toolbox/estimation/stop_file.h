// The stop file "pest.stp": a user's request to end a running estimation.
// Checked by the drivers and the Jacobian after their model runs.
#pragma once

#include "toolbox/estimation/control_record.h"

namespace toolbox {

constexpr const char* stop_file_name = "pest.stp";

// Returns 0, or flushes every open stream and ends the process with status 1
// when the file asks for a stop (1), a stop with statistics (2) or a pause (3).
// Any other content is no request: the file is removed.
ErrorFlag CheckStopFile();

}  // namespace toolbox
