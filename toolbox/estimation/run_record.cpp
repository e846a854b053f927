// The run header, record start, iteration headers and weight-factor lines of
// the drivers, and the parameter file; see reports.h.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/print_format.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/estimation/reports.h"
#include "toolbox/estimation/sensitivity.h"

namespace toolbox {
namespace {

// Writes the progress text of a run to the console and the run record, and the current parameter
// values to the parameter file. The Print and Write versions of the iteration header and of the
// weight-factor lines share one routine each and differ only in the stream, so both places get the
// same text. The objective function values come in as arguments, while the group contributions,
// weight factors and parameter values are read from the control record, which must therefore be up
// to date before a call. Its arrays are read from index 1.
void group_lines(std::FILE* out, const ControlRecord& r, const char* format) {
    for (int g = 1; g <= r.NOBSGP; ++g) {
        const ObservationGroup& group = r.obs_groups[static_cast<std::size_t>(g)];
        rt::fprint(out, format, group.OBGNME.c_str(), group.GROUPPHI);
    }
}

// The weight factor and the two objective functions of regularisation mode.
void regularisation_lines(std::FILE* out, double factor, double M, double R, const char* indent) {
    rt::fprint(out, "%sCurrent regularization weight factor                      =  %E\n", indent, factor);
    rt::fprint(out, "%sCurrent value of measurement objective function           =  %E\n", indent, M);
    rt::fprint(out, "%sCurrent value of regularisation objective function        =  %E\n\n", indent, R);
}

// The date and time are those at which this source file was compiled, so rebuilding other files
// alone leaves them as they were.
void banner() {
    rt::print("                 TOOLBOX Version 1.00\n");
    rt::print("Built on %s %s.\n", __DATE__, __TIME__);
    rt::print("\n");
    rt::print("    Model-independent parameter estimation and calibration\n");
    rt::print("    of the watershed modelling suite, produced by its\n");
    rt::print("    development team for the calibration of any model\n");
    rt::print("    that one command word starts.\n");
}

// Serves the console and the run record alike. In a mode other than estimation or regularisation
// it writes nothing at all, not even the blank line.
void iteration_header(std::FILE* out, const ControlRecord& r, int iteration, int total_runs, double M, double R,
                      double phi) {
    const bool regularisation = IsRegularisationMode(r.PESTMODE);
    if (r.PESTMODE != "estimation" && !regularisation) return;
    rt::fprint(out, "\n");
    rt::fprint(out, "OPTIMIZATION ITERATION NO.\t\t\t\t: %d\n", iteration);
    rt::fprint(out, "Model Calls so far\t\t\t\t\t: %d\n", total_runs);
    // From the first iteration header on, the factor shown is the current WEIGHTFACTOR; the run
    // header and the record start show the initial WFINIT instead.
    if (regularisation) regularisation_lines(out, r.WEIGHTFACTOR, M, R, "");
    rt::fprint(out, "Starting objective function value for this iteration\t: %E\n", phi);
    // The format must take the group name as %s and then the contribution as %E, because
    // group_lines passes them in that order.
    group_lines(out, r, "Contribution to phi from observation group '%s'\t= %E\n");
    rt::fprint(out, "\n");
}

// Meant for the moment after the weight factor has changed: WEIGHTFACTOR and each GROUPPHI must
// already hold the new values, since they are read here and not computed. Outside regularisation
// mode nothing is written.
void weight_factor(std::FILE* out, const ControlRecord& r, double phi) {
    if (!IsRegularisationMode(r.PESTMODE)) return;
    rt::fprint(out, "\n");
    rt::fprint(out, "Re-calculated regularisation weight factor                        =  %E\n", r.WEIGHTFACTOR);
    rt::fprint(out, "New starting objective function for this itn. (ie. phi)           =  %E\n", phi);
    group_lines(out, r, "Contribution to phi from observation group '%s'\t= %E\n");
    rt::fprint(out, "\n");
}

}  // namespace

// Goes to the console only. The mode decides the mode line and whether the weight-factor block
// appears; the objective function and its group contributions are printed in every mode.
ErrorFlag PrintRunHeader(double M, double R, double phi, const ControlRecord& r, const std::string& case_name) {
    rt::print("\n");
    banner();
    rt::print("\n");
    const bool regularisation = IsRegularisationMode(r.PESTMODE);
    if (std::strncmp(r.PESTMODE.c_str(), "estimation", 10) == 0) {
        rt::print("Toolbox is running in parameter estimation mode.\n\n");
    } else if (regularisation) {
        rt::print("Toolbox is running in regularization mode.\n\n");
    }
    rt::print("Toolbox run record: case %s\n", case_name.c_str());
    rt::print("\n");
    rt::print("Model command line:\n");
    rt::print("%s\n", r.MODELCOMMAND.c_str());
    rt::print("\n");
    rt::print("Running model ...\n");
    rt::print("\n");
    if (regularisation) regularisation_lines(stdout, r.WFINIT, M, R, "  ");
    rt::print("Sum of squared weighted residuals = %E\n", phi);
    group_lines(stdout, r, "Contribution to phi from observation group '%s' = %E\n");
    rt::print("\n");
    return 0;
}

// Fills two files: `rec` gets the initial conditions with named parameters, `par` gets the bare
// values. Both streams must be open, as neither is tested for null.
ErrorFlag WriteOptimisationRecordStart(std::FILE* rec, std::FILE* par, double M, double R, double phi,
                                       const ControlRecord& r) {
    rt::fprint(rec, "                            OPTIMIZATION RECORD\n\n");
    rt::fprint(rec, "INITIAL CONDITIONS:\n");
    if (IsRegularisationMode(r.PESTMODE)) regularisation_lines(rec, r.WFINIT, M, R, "  ");
    rt::fprint(rec, "   Sum of squared weighted residuals = %E\n", phi);
    group_lines(rec, r, "   Contribution to phi from observation group '%s' = %E\n");
    rt::fprint(rec, "\n");
    rt::fprint(rec, "      Current parameter values\n");
    for (int i = 1; i <= r.NPAR; ++i) {
        const Parameter& p = r.params[static_cast<std::size_t>(i)];
        rt::fprint(rec, "      %s               %lf\n", p.PARNME.c_str(), NaturalValue(p));
    }
    // One value per line without a name, so a reader can match values to parameters only by their
    // order, 1 to NPAR. WriteParameterFile keeps the same layout.
    for (int i = 1; i <= r.NPAR; ++i) rt::fprint(par, "%lf\n", NaturalValue(r.params[static_cast<std::size_t>(i)]));
    return 0;
}

ErrorFlag PrintIterationHeader(const ControlRecord& r, int iteration, int total_runs, double M, double R,
                               double phi) {
    iteration_header(stdout, r, iteration, total_runs, M, R, phi);
    return 0;
}

ErrorFlag WriteIterationHeader(const ControlRecord& r, std::FILE* rec, int iteration, int total_runs, double M,
                               double R, double phi) {
    iteration_header(rec, r, iteration, total_runs, M, R, phi);
    return 0;
}

// The unnamed arguments are not used; the lines need only the control record and phi.
ErrorFlag PrintWeightFactor(const ControlRecord& r, int, int, double, double, double phi) {
    weight_factor(stdout, r, phi);
    return 0;
}

ErrorFlag WriteWeightFactor(const ControlRecord& r, std::FILE* rec, int, int, double, double, double phi) {
    weight_factor(rec, r, phi);
    return 0;
}

// Replaces the contents of the parameter file with one set of values. `values`, when given, is
// indexed 1 to NPAR and must be in the same form as PARVAL, because NaturalOf is applied to
// either. `name` must be the path of the file open as `par`, since the cut at the end goes by
// path.
void WriteParameterFile(std::FILE* par, const std::string& name, const ControlRecord& r,
                        const DoubleVector* values) {
    if (par == nullptr) return;
    // Starting again at the top makes the file hold just the latest set instead of a growing list.
    std::rewind(par);
    for (int i = 1; i <= r.NPAR; ++i) {
        const Parameter& p = r.params[static_cast<std::size_t>(i)];
        rt::fprint(par, "%lf\n", NaturalOf(p, values != nullptr ? (*values)[i] : p.PARVAL));
    }
    // The buffered text has to reach the file before it is resized by path; otherwise a later
    // flush could write past the cut.
    std::fflush(par);
    // Cut the file where this set of values ends, so that a shorter set leaves
    // no tail of the one before.
    const long end = std::ftell(par);
    std::error_code ignored;
    // A new value of 9.500000 after an old one of 10.000000 is one character shorter, and the cut
    // drops the character left over. A failed ftell gives -1 and skips the cut, and the error code
    // keeps a failed resize from throwing, so the run goes on.
    if (end >= 0) std::filesystem::resize_file(name, static_cast<std::uintmax_t>(end), ignored);
}

}  // namespace toolbox
