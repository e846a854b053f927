// RunToolbox: checks the command line, reads the control file, opens and
// scans the template and instruction files, removes an old stop file, sets up
// the parameter bookkeeping, builds and opens the output files and runs the
// mode that the control file names.
#include "toolbox/toolbox_entry.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "common/print_format.h"
#include "toolbox/modes.h"
#include "toolbox/estimation/control_file.h"
#include "toolbox/estimation/jacobian.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/estimation/path_checks.h"
#include "toolbox/estimation/startup_messages.h"
#include "toolbox/estimation/stop_file.h"
#include "toolbox/numerics/numerical_error.h"

namespace toolbox {
namespace {

void PrintPredictionRefusal() {
    rt::print("\n");
    rt::print("Currently, the Toolbox does not support prediction capabilities.\n");
    rt::print("Please change the MODE parameter in the control\n");
    rt::print("file to 'estimation' or 'regularization' and recommence execution of the Toolbox.\n");
    rt::print("\n");
}

ErrorFlag OpenOutput(FileHandle& handle, const std::string& name, const char* mode) {
    handle = OpenFile(name, mode);
    if (handle) return 0;
    rt::print("\nCannot open output file %s\n", name.c_str());
    return 1;
}

ErrorFlag OpenOutputFiles(int argc, char** argv, const OutputFileNames& names, OutputStreams& streams) {
    const bool restart = argc >= 3 && std::strcmp(argv[2], "/r") == 0;
    const char* mode = restart ? "a" : "w";
    if (OpenOutput(streams.rec, names.rec, mode) != 0) return 1;
    if (OpenOutput(streams.sen, names.sen, mode) != 0) return 1;
    if (OpenOutput(streams.mtt, names.mtt, "w") != 0) return 1;
    return OpenOutput(streams.par, names.par, "w");
}

ErrorFlag StartAndRun(int argc, char** argv, ControlRecord& r, TemplateFileTable& templates,
                      InstructionFileTable& instructions) {
    if (ReadControlFile(r, argc, argv) != 0) return 1;
    if (OpenTemplateFiles(r, templates) != 0 || ScanTemplateFiles(r, templates) != 0) return 1;
    if (OpenInstructionFiles(r, instructions) != 0) return 1;
    std::remove(stop_file_name);
    if (r.PESTMODE == "prediction") {
        PrintPredictionRefusal();
        return 1;
    }
    if (CountParameterKinds(r) != 0 || SetTiedParameters(r) != 0) return 1;
    if (ModeComputesJacobian(r.PESTMODE) && CheckDerivativeSettings(r) != 0) return 1;
    OutputFileNames names;
    if (FilesNamesForWrite(argv[1], names) != 0) return 1;
    const std::string control_file = ControlFileName(argv[1]);
    if (CheckOutputPaths(control_file, names) != 0 || CheckModelInputPaths(r, control_file, names) != 0) return 1;
    // Every check before the first output is opened: a refusal leaves the
    // results of an earlier run as they were.
    if (CheckModeCanStart(argc, argv, r, names) != 0) return 1;
    OutputStreams streams;
    if (OpenOutputFiles(argc, argv, names, streams) != 0) return 1;
    if (DispatchMode(argc, argv, r, names, streams, templates, instructions) != 0) return 1;
    CloseTemplateFiles(r, templates);
    CloseInstructionFiles(r, instructions);
    return 0;
}

}  // namespace

int RunToolbox(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage();
        return 1;
    }
    try {
        ControlRecord record;
        TemplateFileTable templates;
        InstructionFileTable instructions;
        const ErrorFlag flag = StartAndRun(argc, argv, record, templates, instructions);
        std::fflush(nullptr);
        return flag;
    } catch (const std::bad_alloc&) {
        return ReportOutOfMemory();
    } catch (const NumericalError& e) {
        // A dense routine could not go on: its report, and the run ends.
        std::fflush(stdout);
        rt::fprint(stderr, "%s", e.what());
        std::fflush(stderr);
        return 1;
    }
}

}  // namespace toolbox
