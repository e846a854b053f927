// Dispatch on the mode word of the control file; see modes.h.
#include "toolbox/modes.h"

#include <cstring>
#include <string>

#include "common/print_format.h"
#include "toolbox/estimation/estimation_driver.h"
#include "toolbox/search/cmaes_driver.h"
#include "toolbox/search/cmaes_settings.h"

namespace toolbox {
namespace {

// A mode word that no driver answers: nothing would run.
ErrorFlag UnknownMode(const std::string& mode) {
    rt::print("\nThe mode \"%s\" of the control file is unknown: it must be estimation, regularization,\n"
              "regularisation, cmaes, cmaesrbf, rbf or scemua.\n",
              mode.c_str());
    return 1;
}

ErrorFlag RefuseScemua() {
    rt::print("\nThe toolbox does not run SCE-UA calibration (mode scemua): nothing was done.\n");
    return 1;
}

ErrorFlag RefuseRegularisationWithoutPrior() {
    rt::print("\nAt least one piece of prior information must be specified to run in regularization mode.\n");
    return 1;
}

// Only a probe: the temporary that OpenFile returns is gone at the end of the expression, so the
// caller learns whether the file opens and nothing more.
bool Readable(const std::string& name) { return static_cast<bool>(OpenFile(name, "rb")); }

}  // namespace

// The arguments are unnamed because none is used; they give the function the ModeDriver signature,
// so DispatchMode can call it like the other drivers.
ErrorFlag ScemuaCalibration(int, char**, ControlRecord&, OutputFileNames, std::FILE*, std::FILE*, std::FILE*,
                            std::FILE*, TemplateFileTable&, InstructionFileTable&) {
    return RefuseScemua();
}

// Stops at the first condition that fails. Mode words are compared exactly, so a different letter
// case ends in UnknownMode. The words tested here match the branches of DispatchMode; a new mode
// has to be added to both functions, or one of them refuses it.
ErrorFlag CheckModeCanStart(int argc, char** argv, const ControlRecord& r, const OutputFileNames& names) {
    const std::string& mode = r.PESTMODE;
    if (mode == "scemua") return RefuseScemua();
    if (mode == "estimation" || mode == "regularization" || mode == "regularisation") {
        // Zero prior equations stop only the two regularisation spellings; estimation starts
        // without them.
        if (mode != "estimation" && r.NPRIOR == 0) return RefuseRegularisationWithoutPrior();
        // A restart reads its file at the first iteration, which NOPTMAX 0 never reaches.
        const bool restart = argc >= 3 && std::strcmp(argv[2], "/r") == 0 && r.NOPTMAX != 0;
        // With "/r" in argv[2] and NOPTMAX 5, names.rst must open for reading. With NOPTMAX 0, or
        // with "/r" in another position, the file is not looked at.
        if (restart && !Readable(names.rst)) {
            rt::print("\n\nError opening the restart file.\n");
            rt::print("Possibly previous run was not halted prematurely.\n\n");
            rt::print("(The restart file %s cannot be read; nothing was run and no output file was changed.)\n",
                      names.rst.c_str());
            return 1;
        }
        return 0;
    }
    if (mode == "cmaes" || mode == "cmaesrbf") {
        if (Readable(cmaes_settings_file)) return 0;
        rt::print("\nCannot open %s: the %s mode reads its settings from that file in the working folder\n"
                  "(at least the problem dimension N). Nothing was run and no output file was changed.\n",
                  cmaes_settings_file, mode.c_str());
        return 1;
    }
    if (mode == "rbf") return 0;
    return UnknownMode(mode);
}

ErrorFlag DispatchMode(int argc, char** argv, ControlRecord& r, const OutputFileNames& names,
                       OutputStreams& streams, TemplateFileTable& templates, InstructionFileTable& instructions) {
    // This is a reference into r, which the drivers receive as non-const. Each branch returns the
    // driver's flag directly, so the word is not read again after a driver has run.
    const std::string& mode = r.PESTMODE;
    if (mode == "scemua") {
        // The drivers get plain FILE pointers while the handles stay in streams, so streams has to
        // outlive the call.
        return ScemuaCalibration(argc, argv, r, names, streams.rec.get(), streams.sen.get(), streams.mtt.get(),
                                 streams.par.get(), templates, instructions);
    }
    if (mode == "estimation") {
        return ParameterEstimation(argc, argv, r, names, streams.rec.get(), streams.sen.get(), streams.mtt.get(),
                                   streams.par.get(), templates, instructions);
    }
    if (mode == "regularization" || mode == "regularisation") {
        // Nothing can run: the failure is reported to the caller too.
        if (r.NPRIOR == 0) return RefuseRegularisationWithoutPrior();
        return RegularisationEstimation(argc, argv, r, names, streams.rec.get(), streams.sen.get(),
                                        streams.mtt.get(), streams.par.get(), templates, instructions);
    }
    if (mode == "cmaes" || mode == "cmaesrbf") {
        return RunCmaesMode(argc, argv, r, names, streams.rec.get(), streams.sen.get(), streams.mtt.get(),
                            streams.par.get(), templates, instructions);
    }
    // Unlike the other drivers, RbfTest receives no streams, file names or template and
    // instruction tables.
    if (mode == "rbf") return RbfTest(argc, argv, r);
    return UnknownMode(mode);
}

}  // namespace toolbox
