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
// refuses an observation left unread. Returns output_not_finite when the
// model wrote a non-finite value, 1 on any other failure.
ErrorFlag ReadModelOutputFiles(ControlRecord& record, const OutputFileNames& names, ValueSlot slot,
                               InstructionFileTable& instructions);

// Removes every model output file named by the instruction pairs (a missing
// one is no error), so that a model that fails to write one is caught by the
// read that follows instead of reading the previous run's values.
ErrorFlag RemoveModelOutputFiles(const ControlRecord& record);

// Removes the model output files, writes with `write_slot`, runs, adds 1 to
// `total_runs`, reads into `read_slot`. The stop-file check is left to the
// caller. Returns what the reads return.
ErrorFlag RunModel(ControlRecord& record, const OutputFileNames& names, ValueSlot write_slot, ValueSlot read_slot,
                   TemplateFileTable& templates, InstructionFileTable& instructions, int& total_runs);

}  // namespace toolbox
