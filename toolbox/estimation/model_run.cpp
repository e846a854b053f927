// The model run sequence and the command call; see model_run.h.
#include "toolbox/estimation/model_run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/print_format.h"

namespace toolbox {

// Carries parameter values to the model and simulated values back through files on disk. RunModel
// chains the steps and stops at the first that fails, so a failed write does not start the
// command. The command's exit status is discarded, which leaves the reading step to notice a model
// that failed.
ErrorFlag RunModelCommand(const std::string& command) {
    if (command.empty() || command.size() > command_limit) {
        rt::print("\nThe model command must hold 1 to %d characters; it holds %d.\n", static_cast<int>(command_limit),
                  static_cast<int>(command.size()));
        return 1;
    }
    // A null argument flushes all open output streams, so buffered text reaches its file or the
    // screen before the command starts.
    std::fflush(nullptr);
    (void)std::system(command.c_str());
    return 0;
}

ErrorFlag WriteModelInputFiles(ControlRecord& r, const OutputFileNames& names, ValueSlot slot,
                               TemplateFileTable& templates) {
    for (int i = 1; i <= r.NTPLFLE; ++i) {
        if (WriteModelInputFile(r, names, i, slot, templates) != 0) return 1;
    }
    return 0;
}

ErrorFlag ReadModelOutputFiles(ControlRecord& r, const OutputFileNames& names, ValueSlot slot,
                               InstructionFileTable& instructions) {
    // Marking comes once, before the loop, because the files fill the observations together;
    // repeating it per file would discard what earlier files supplied.
    MarkObservationsUnread(r, instructions);
    for (int i = 1; i <= r.NINSFLE; ++i) {
        const ErrorFlag read = ReadModelOutputFile(r, names, i, slot, instructions);
        // The code is passed on unchanged so that callers can tell output_not_finite from an
        // ordinary failure.
        if (read != 0) return read;
    }
    return CheckObservationsRead(r, instructions);
}

ErrorFlag RemoveModelOutputFiles(const ControlRecord& r) {
    for (int i = 1; i <= r.NINSFLE; ++i) {
        const std::string& name = r.instructions[static_cast<std::size_t>(i)].OUTFLE;
        std::error_code ec;
        // The error_code overload reports failure without throwing and leaves ec clear when the
        // file does not exist.
        std::filesystem::remove(name, ec);
        if (ec) {
            rt::print("\nCannot remove model output file %s before the model run: %s\n", name.c_str(),
                      ec.message().c_str());
            return 1;
        }
    }
    return 0;
}

ErrorFlag RunModel(ControlRecord& r, const OutputFileNames& names, ValueSlot write_slot, ValueSlot read_slot,
                   TemplateFileTable& templates, InstructionFileTable& instructions, int& total_runs) {
    if (RemoveModelOutputFiles(r) != 0) return 1;
    if (WriteModelInputFiles(r, names, write_slot, templates) != 0) return 1;
    if (RunModelCommand(r.MODELCOMMAND) != 0) return 1;
    // The run counts once the command has been issued, even if reading its output then fails; a
    // failed write or a refused command is not counted.
    ++total_runs;
    return ReadModelOutputFiles(r, names, read_slot, instructions);
}

}  // namespace toolbox
