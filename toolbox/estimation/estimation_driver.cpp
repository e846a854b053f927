// The two estimation mode drivers; see estimation_driver.h.
#include "toolbox/estimation/estimation_driver.h"

#include <cstring>

#include "toolbox/estimation/glm_driver.h"

namespace toolbox {
namespace {

// Turns both public entry points into one GlmDriver run, told apart by the regularisation flag.
// The driver holds references and stream pointers only: the caller keeps the streams and tables,
// and the entry point's own copy of the names outlives the run.
ErrorFlag run_driver(bool regularisation, int argc, char** argv, ControlRecord& r, const OutputFileNames& names,
                     std::FILE* rec, std::FILE* sen, std::FILE* par, TemplateFileTable& templates,
                     InstructionFileTable& instructions) {
    // The restart switch is recognised only as exactly "/r" in argv[2]; argc is tested first, so a
    // shorter command line means a fresh start.
    const bool restart = argc >= 3 && std::strcmp(argv[2], "/r") == 0;
    const DriverFiles files{names, rec, sen, par, templates, instructions};
    GlmDriver driver(regularisation, restart, r, files);
    return driver.run();
}

}  // namespace

ErrorFlag ParameterEstimation(int argc, char** argv, ControlRecord& r, OutputFileNames names, std::FILE* rec,
                              std::FILE* sen, std::FILE*, std::FILE* par, TemplateFileTable& templates,
                              InstructionFileTable& instructions) {
    return run_driver(false, argc, argv, r, names, rec, sen, par, templates, instructions);
}

ErrorFlag RegularisationEstimation(int argc, char** argv, ControlRecord& r, OutputFileNames names, std::FILE* rec,
                                   std::FILE* sen, std::FILE*, std::FILE* par, TemplateFileTable& templates,
                                   InstructionFileTable& instructions) {
    return run_driver(true, argc, argv, r, names, rec, sen, par, templates, instructions);
}

}  // namespace toolbox
