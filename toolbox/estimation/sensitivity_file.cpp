// WriteSensitivities: the per-iteration and completion sections of the
// sensitivity file; see reports.h.
#include "common/print_format.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/estimation/reports.h"
#include "toolbox/estimation/sensitivity.h"

namespace toolbox {
namespace {

// Writes the sensitivity file: a short table for each iteration, or at completion one table per
// observation group followed by one over all rows. The iteration table prints the COMPSENS values
// already stored in the parameters, so they must be computed before the call. The completion
// tables compute their own values and store them in the same field, each table overwriting the one
// before.
const char* const header = " Parameter name    Group          Current value    Sensitivity       \n";

void parameter_line(std::FILE* sen, const Parameter& p) {
    rt::fprint(sen, "%s\t%s\t%lf\t%lf\n", p.PARNME.c_str(), p.PARGP.c_str(), NaturalValue(p), p.COMPSENS);
}

// The count line, the header and one line per adjustable parameter with its
// composite sensitivity over `group` (all rows when null).
void composite_table(std::FILE* sen, ControlRecord& r, const DoubleMatrix& J, const DoubleMatrix& X,
                     const IntVector& list, const std::string* group, int count) {
    rt::fprint(sen, " Number of observations with non-zero weight =\t%d\n", count);
    rt::fprint(sen, "%s", header);
    for (int k = 1; k <= r.NADJ; ++k) {
        Parameter& p = r.params[static_cast<std::size_t>(list[k])];
        int n = 0;
        // COMPSENS serves as the carrier to parameter_line, so the earlier value is lost; that is
        // why the control record cannot be const here.
        p.COMPSENS = CompositeSensitivity(r, J, X, k, group, n);
        parameter_line(sen, p);
    }
}

// Rows of positive weight in `group` (all rows when null).
int weighted_rows(const ControlRecord& r, const std::string* group) {
    // Zero and negative weights do not count, which matches the rows that CompositeSensitivity
    // skips among the observations.
    int n = 0;
    for (int j = 1; j <= r.NOBS; ++j) {
        const Observation& o = r.obs[static_cast<std::size_t>(j)];
        if (o.WEIGHT > 0.0 && (group == nullptr || o.OBGNME == *group)) ++n;
    }
    for (int e = 1; e <= r.NPRIOR; ++e) {
        const PriorEquation& eq = r.prior[static_cast<std::size_t>(e)];
        if (eq.WEIGHT > 0.0 && (group == nullptr || eq.OBGNME == *group)) ++n;
    }
    return n;
}

void completion(std::FILE* sen, ControlRecord& r, const DoubleMatrix& J, const DoubleMatrix& X,
                const IntVector& list) {
    rt::fprint(sen, "\n");
    rt::fprint(sen, "                        COMPLETION OF OPTIMISATION PROCESS\n\n");
    for (int g = 1; g <= r.NOBSGP; ++g) {
        const std::string& name = r.obs_groups[static_cast<std::size_t>(g)].OBGNME;
        rt::fprint(sen, " Composite sensitivities for observation group \"%s\" ----->\n\n", name.c_str());
        const int count = weighted_rows(r, &name);
        // A group whose rows all have zero weight gets a notice instead of a table full of zeros.
        if (count == 0) {
            rt::fprint(sen, "\n No observations/prior_info with non-zero weight belong to this group.\n\n");
        } else {
            composite_table(sen, r, J, X, list, &name, count);
        }
        rt::fprint(sen, "\n");
        rt::fprint(sen, "\n");
    }
    rt::fprint(sen, " Composite sensitivities for all observations/prior info ----->\n\n");
    // This table comes last, so after completion COMPSENS holds the sensitivity over all rows
    // again and not that of the last group.
    composite_table(sen, r, J, X, list, nullptr, weighted_rows(r, nullptr));
}

}  // namespace

// Appends one section at the current position of `sen`. A null stream means no sensitivity file is
// wanted, and then COMPSENS is left untouched as well.
ErrorFlag WriteSensitivities(ControlRecord& r, const DoubleMatrix& J, const DoubleMatrix& X,
                             const OutputFileNames& names, int iteration, std::FILE* sen, int completion_flag) {
    if (sen == nullptr) return 0;
    // The list turns column k of J and X into an index in `params`, and both branches need it
    // filled first.
    IntVector list = ivector(1, r.NADJ);
    ListAdjustableParameters(r, list);
    if (completion_flag != 0) {
        completion(sen, r, J, X, list);
    } else {
        // The title belongs at the head of the file, so only the section of iteration 1 writes it.
        if (iteration == 1) {
            rt::fprint(sen, "                        PARAMETER SENSITIVITIES: CASE %s\n", names.base.c_str());
            rt::fprint(sen, "\n");
            rt::fprint(sen, "\n");
        }
        rt::fprint(sen, " OPTIMISATION ITERATION NO.\t%d ----->\n", iteration);
        rt::fprint(sen, "%s", header);
        for (int k = 1; k <= r.NADJ; ++k) parameter_line(sen, r.params[static_cast<std::size_t>(list[k])]);
        rt::fprint(sen, "\n");
        rt::fprint(sen, "\n");
    }
    // Flushing after each section lets the file be read while the run goes on and keeps finished
    // sections if the run ends abruptly.
    std::fflush(sen);
    return 0;
}

}  // namespace toolbox
