// Reading of the control file into the ControlRecord. Called once by the
// entry of the toolbox (and by tests that build a record from a file).
#pragma once

#include <string>

#include "toolbox/estimation/control_record.h"

namespace toolbox {

// The control file named by the first argument: ".pst" is appended when the
// argument holds no full stop.
std::string ControlFileName(const std::string& argument);

// Reads the control file named by argv[1]. Returns 1, after a message, when
// the file cannot be opened or an item is missing or malformed.
ErrorFlag ReadControlFile(ControlRecord& record, int argc, char** argv);

// Reads control-file text already in memory; `file_name` names it in messages.
ErrorFlag ReadControlText(ControlRecord& record, const std::string& file_name, std::string text);

}  // namespace toolbox
