// One model run: write every model input file through its template, run the
// model command, read every model output file through its instruction file.
// Called by the Jacobian and by the mode drivers.
#pragma once

#include <string>

#include "toolbox/estimation/control_record.h"
#include "toolbox/estimation/instructions.h"
#include "toolbox/estimation/output_names.h"
#include "toolbox/estimation/templates.h"

namespace toolbox {

// Longest model command.
constexpr std::size_t command_limit = 99;

// Runs the command word through the command interpreter, exactly as read from
// the control file, after flushing standard output and every open output
// stream; blocks until it ends and ignores its result. Refuses an empty
// command or one longer than 99 characters.
ErrorFlag RunModelCommand(const std::string& command);

ErrorFlag WriteModelInputFiles(ControlRecord& record, const OutputFileNames& names, ValueSlot slot,
                               TemplateFileTable& templates);
// Marks every observation unread, reads every output file into `slot` and
// refuses an observation left unread.
ErrorFlag ReadModelOutputFiles(ControlRecord& record, const OutputFileNames& names, ValueSlot slot,
                               InstructionFileTable& instructions);

// Write with `write_slot`, run, add 1 to `total_runs`, read into `read_slot`.
// The stop-file check is left to the caller.
ErrorFlag RunModel(ControlRecord& record, const OutputFileNames& names, ValueSlot write_slot, ValueSlot read_slot,
                   TemplateFileTable& templates, InstructionFileTable& instructions, int& total_runs);

}  // namespace toolbox
