// Modes "cmaes" and "cmaesrbf": one CMA-ES search, whose best value goes to
// "test.prn"; see cmaes_driver.h.
#include "common/print_format.h"
#include "toolbox/estimation/file_bytes.h"
#include "toolbox/search/cmaes_driver.h"

namespace toolbox {

// Runs the search once and records its best value in the output file twice, first on a numbered
// line and then as the average. The file is opened before the search, so an unusable file returns
// 1 without any search being run. CmaesCalibration does the work and hands its result back through
// best.
ErrorFlag RunCmaesMode(int argc, char** argv, ControlRecord& r, const OutputFileNames& names, std::FILE* rec,
                       std::FILE* sen, std::FILE* mtt, std::FILE* par, TemplateFileTable& templates,
                       InstructionFileTable& instructions) {
    FileHandle out = OpenFile("test.prn", "w");
    if (!out) {
        rt::print("\nCannot open output file test.prn\n");
        return 1;
    }
    constexpr int repetitions = 1;
    double sum = 0.0;
    for (int rep = 1; rep <= repetitions; ++rep) {
        double best = 0.0;
        const ErrorFlag flag =
            CmaesCalibration(argc, argv, r, names, rec, sen, mtt, par, templates, instructions, &best);
        // A nonzero flag goes to the caller unchanged, and the average line is then not written.
        if (flag != 0) return flag;
        sum += best;
        rt::fprint(out.get(), "The best function value for iteration %d is %lf\n", rep, best);
    }
    rt::fprint(out.get(), "\nThe average of all the best function values is %lf", sum / repetitions);
    return 0;
}

}  // namespace toolbox
