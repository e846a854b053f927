// Appending the settings in use to "actparcmaes.par"; see cmaes_settings.h.
#include <cstdio>

#include "common/print_format.h"
#include "toolbox/estimation/file_bytes.h"
#include "toolbox/search/cmaes_log.h"
#include "toolbox/search/cmaes_settings.h"

namespace toolbox {
namespace {

// A non-empty v must hold at least n entries, which the cycling to N in readpara_readpara_t
// provides. The heading has the key-and-count form that read_vector_key accepts, and an empty
// vector leaves no trace in the record.
void write_vector(std::FILE* f, const char* key, const std::vector<double>& v, int n) {
    if (v.empty()) return;
    rt::fprint(f, " %s %d\n", key, n);
    for (int i = 0; i < n; ++i) {
        // Three significant digits are kept, so the record is a rounded copy of the values in use.
        rt::fprint(f, "%7.3g", v[static_cast<std::size_t>(i)]);
        // Five numbers to a line. When n is a multiple of 5 the newline after the loop adds a
        // blank line, which read_numbers skips.
        rt::fprint(f, (i + 1) % 5 == 0 ? "\n" : " ");
    }
    rt::fprint(f, "\n");
}

void write_scalars(std::FILE* f, const readpara_t& sp) {
    rt::fprint(f, " seed %u\n", sp.seed);
    rt::fprint(f, " stopMaxFunEvals %g\n", sp.stopMaxFunEvals);
    rt::fprint(f, " stopMaxIter %g\n", sp.stopMaxIter);
    if (sp.stopFitnessGiven == 1) {
        rt::fprint(f, " stopFitness %g\n", sp.stopFitness);
    } else {
        // With no number after it the key does not convert when read, so the fitness target stays
        // switched off.
        rt::fprint(f, " stopFitness\n");
    }
    rt::fprint(f, " stopTolFun %g\n", sp.stopTolFun);
    rt::fprint(f, " stopTolFunHist %g\n", sp.stopTolFunHist);
    rt::fprint(f, " stopTolX %g\n", sp.stopTolX);
    rt::fprint(f, " stopTolUpXFactor %g\n", sp.stopTolUpXFactor);
    rt::fprint(f, " lambda %d\n", sp.lambda);
    rt::fprint(f, " mu %d\n", sp.mu);
    rt::fprint(f, " weights %s\n", sp.weigkey.c_str());
    // cs, damps and ccov are written under names without "fac*" because they are final values by
    // now; the reader's fac*cs, fac*damps and fac*ccov keys expect multipliers and do not match
    // these lines.
    rt::fprint(f, " cs %g\n", sp.cs);
    rt::fprint(f, " damps %g\n", sp.damps);
    rt::fprint(f, " ccumcov %g\n", sp.ccumcov);
    rt::fprint(f, " mucov %g\n", sp.mucov);
    rt::fprint(f, " ccov %g\n", sp.ccov);
    rt::fprint(f, " updatecov %g\n", sp.updatecov);
    rt::fprint(f, " maxTimeFractionForEigendecompostion %g\n", sp.maxTimeFractionForEigendecompostion);
    rt::fprint(f, " resume %s\n", sp.resume.c_str());
}

}  // namespace

// Append mode keeps earlier records, and each call adds one. Failure to open the output is logged
// and does not stop the search.
void readpara_SaveActual(const readpara_t& sp, const std::string& output, const std::string& source) {
    FileHandle f = OpenFile(output, "a");
    if (!f) {
        LogToErrorFile("cmaes_WriteToFile(): could not open '" + output + "'");
        return;
    }
    rt::fprint(f.get(), "\n# Read from %s at %s\n\n", source.c_str(), TimeString().c_str());
    rt::fprint(f.get(), " N %d\n", sp.N);
    write_vector(f.get(), "typicalX", sp.typicalX, sp.N);
    write_vector(f.get(), "initialX", sp.initialX, sp.N);
    write_vector(f.get(), "initialStandardDeviations", sp.initialStandardDeviations, sp.N);
    write_vector(f.get(), "diffMinChange", sp.diffMinChange, sp.N);
    write_scalars(f.get(), sp);
    rt::fprint(f.get(), "\n");
}

}  // namespace toolbox
