// The mode drivers' common call and the dispatch on the control file's mode
// word. Called by the toolbox entry.
#pragma once

#include <cstdio>

#include "toolbox/estimation/control_record.h"
#include "toolbox/estimation/file_bytes.h"
#include "toolbox/estimation/instructions.h"
#include "toolbox/estimation/output_names.h"
#include "toolbox/estimation/templates.h"

namespace toolbox {

// The four output streams opened by the entry: run record, sensitivity file,
// the .mtt file and the parameter file.
struct OutputStreams {
    FileHandle rec;
    FileHandle sen;
    FileHandle mtt;
    FileHandle par;
};

// Every mode driver takes these arguments, in this order.
using ModeDriver = ErrorFlag (*)(int argc, char** argv, ControlRecord& record, OutputFileNames names,
                                 std::FILE* rec, std::FILE* sen, std::FILE* mtt, std::FILE* par,
                                 TemplateFileTable& templates, InstructionFileTable& instructions);

// Mode "scemua": calibrates nothing; says so and returns 1.
ErrorFlag ScemuaCalibration(int argc, char** argv, ControlRecord& record, OutputFileNames names, std::FILE* rec,
                            std::FILE* sen, std::FILE* mtt, std::FILE* par, TemplateFileTable& templates,
                            InstructionFileTable& instructions);

// Checks, before any output file is opened, what the mode of PESTMODE needs
// to start: a word some driver answers, prior information for
// regularisation, the restart file of a run started with "/r", and
// "initials.par" for the CMA-ES modes. 1 after a message when it is missing.
ErrorFlag CheckModeCanStart(int argc, char** argv, const ControlRecord& record, const OutputFileNames& names);

// Runs the driver of PESTMODE and returns its flag; a word without a driver
// is refused with a message naming it (flag 1).
ErrorFlag DispatchMode(int argc, char** argv, ControlRecord& record, const OutputFileNames& names,
                       OutputStreams& streams, TemplateFileTable& templates, InstructionFileTable& instructions);

}  // namespace toolbox
