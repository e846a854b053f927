// Start-up check that no model input file would overwrite a file the toolbox
// reads or writes itself. Called by the toolbox entry.
#pragma once

#include <string>

#include "toolbox/estimation/control_record.h"
#include "toolbox/estimation/output_names.h"

namespace toolbox {

// True when two names lead to the same file (after resolving the folder
// and any links of the parts that exist).
bool SamePath(const std::string& a, const std::string& b);

// Refuses a model input file that is the same file as a template, an
// instruction file, the control file or one of the toolbox's output files.
ErrorFlag CheckModelInputPaths(const ControlRecord& record, const std::string& control_file,
                               const OutputFileNames& names);

// Refuses output names that are the control file, which opening them for
// writing would destroy.
ErrorFlag CheckOutputPaths(const std::string& control_file, const OutputFileNames& names);

}  // namespace toolbox
