// Dispatch on the mode word of the control file; see modes.h.
#include "toolbox/modes.h"

#include <string>

#include "common/print_format.h"
#include "toolbox/estimation/estimation_driver.h"
#include "toolbox/search/cmaes_driver.h"

namespace toolbox {
namespace {

// A mode word that no driver answers: nothing would run.
ErrorFlag UnknownMode(const std::string& mode) {
    rt::print("\nThe mode \"%s\" of the control file is unknown: it must be estimation, regularization,\n"
              "regularisation, cmaes, cmaesrbf, rbf or scemua.\n",
              mode.c_str());
    return 1;
}

}  // namespace

ErrorFlag ScemuaCalibration(int, char**, ControlRecord&, OutputFileNames, std::FILE*, std::FILE*, std::FILE*,
                            std::FILE*, TemplateFileTable&, InstructionFileTable&) {
    rt::print("\nThe toolbox does not run SCE-UA calibration (mode scemua): nothing was done.\n");
    return 1;
}

ErrorFlag DispatchMode(int argc, char** argv, ControlRecord& r, const OutputFileNames& names,
                       OutputStreams& streams, TemplateFileTable& templates, InstructionFileTable& instructions) {
    const std::string& mode = r.PESTMODE;
    if (mode == "scemua") {
        return ScemuaCalibration(argc, argv, r, names, streams.rec.get(), streams.sen.get(), streams.mtt.get(),
                                 streams.par.get(), templates, instructions);
    }
    if (mode == "estimation") {
        return ParameterEstimation(argc, argv, r, names, streams.rec.get(), streams.sen.get(), streams.mtt.get(),
                                   streams.par.get(), templates, instructions);
    }
    if (mode == "regularization" || mode == "regularisation") {
        if (r.NPRIOR == 0) {
            // Nothing can run: the failure is reported to the caller too.
            rt::print("\nAt least one piece of prior information must be specified to run in regularization "
                      "mode.\n");
            return 1;
        }
        return RegularisationEstimation(argc, argv, r, names, streams.rec.get(), streams.sen.get(),
                                        streams.mtt.get(), streams.par.get(), templates, instructions);
    }
    if (mode == "cmaes" || mode == "cmaesrbf") {
        return RunCmaesMode(argc, argv, r, names, streams.rec.get(), streams.sen.get(), streams.mtt.get(),
                            streams.par.get(), templates, instructions);
    }
    if (mode == "rbf") return RbfTest(argc, argv, r);
    return UnknownMode(mode);
}

}  // namespace toolbox
