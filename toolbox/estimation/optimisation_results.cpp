// WriteOptimisationResults: the closing section of the run record; see
// reports.h.
#include <cmath>

#include "common/print_format.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/estimation/reports.h"
#include "toolbox/estimation/statistics.h"

namespace toolbox {
namespace {

// Appends the optimisation results to an already open stream, table by table, in a fixed order:
// adjustable parameters, tied, fixed, observations, objective function, matrices.
// WriteOptimisationResults first lists the adjustable parameters; the tables use that list to turn
// position k of a matrix into a parameter index. One flag, worked out once, decides both whether
// the estimates carry confidence limits and whether the matrices are printed or replaced by the
// reasons for their absence. Apart from the limits and the residuals, the numbers come from the
// caller or the control record.
const char* const no_freedom_line =
    "No degrees of freedom: the observations and prior information of positive weight\n"
    "do not outnumber the adjustable parameters.\n";

// The text ends its own line, so a caller that adds a newline gets a blank line after it.
std::string dependent_line(const std::string& names) {
    return "Normal matrix singular or not positive definite: the parameter(s) " + names +
           "\ncannot be told apart from one another (or have no effect on the observations).\n";
}

// Six decimals would drop digits of small values: 0.00001234 would show as 0.000012, so it is
// written as 1.2340E-05. The test is on the magnitude, so negative values follow the same rule,
// and 0 and exactly 0.0001 take the exponent form.
void small_or_plain(std::FILE* rec, double x) {
    if (std::fabs(x) > 0.0001) {
        rt::fprint(rec, "%lf", x);
    } else {
        rt::fprint(rec, "%.4E", x);
    }
}

// A table of one entry per pair of adjustable parameters; the last
// parameter's name or entry ends the line.
void matrix_table(std::FILE* rec, const ControlRecord& r, const IntVector& list, const DoubleMatrix& M,
                  bool covariance) {
    // The list is in ascending order, so its last entry equals NPAR exactly when the last
    // parameter of the control file is adjustable. The NADJ test comes first because the list
    // starts at 1 and has no entry 0.
    const bool last_adjustable = r.NADJ > 0 && list[r.NADJ] == r.NPAR;
    // With NPAR 4 and adjustable parameters 1, 2 and 4, the entries end in tab, tab, newline. With
    // 1, 2 and 3 they all end in a tab, and the newline has to be added after the loop.
    const auto end_of = [&](int k) { return list[k] == r.NPAR ? "\n" : "\t"; };
    rt::fprint(rec, "\t\t");
    for (int k = 1; k <= r.NADJ; ++k) {
        rt::fprint(rec, "%s%s", r.params[static_cast<std::size_t>(list[k])].PARNME.c_str(), end_of(k));
    }
    // Ends the header line when the last parameter of the control file is tied or fixed; without
    // the test the other case would get a blank line.
    if (!last_adjustable) rt::fprint(rec, "\n");
    for (int a = 1; a <= r.NADJ; ++a) {
        rt::fprint(rec, "%s\t", r.params[static_cast<std::size_t>(list[a])].PARNME.c_str());
        for (int b = 1; b <= r.NADJ; ++b) {
            // Variances and covariances scale with the parameters and can be very small, so they
            // go through small_or_plain; correlations and normalized vectors stay in plain
            // decimals.
            if (covariance) {
                small_or_plain(rec, M[a][b]);
            } else {
                rt::fprint(rec, "%lf", M[a][b]);
            }
            rt::fprint(rec, "%s", end_of(b));
        }
        // The same rule as for the header, applied to each row.
        if (!last_adjustable) rt::fprint(rec, "\n");
    }
    rt::fprint(rec, "\n");
    rt::fprint(rec, "\n");
}

// The limits are formed in the stored space as v - t*s and v + t*s and only then converted, so for
// a "log" parameter they are not symmetric about the estimate. With v = 1 and t*s = 0.5 the line
// shows 10 with limits of about 3.16 and 31.6. Needs a valid covariance matrix, so it is called
// only when the statistics exist.
void limits_table(std::FILE* rec, const ControlRecord& r, const IntVector& list, const DoubleMatrix& K) {
    double t = 0.0;
    StudentT95(DegreesOfFreedom(r), t);
    rt::fprint(rec, "Adjustable Parameters ----->\n");
    rt::fprint(rec, "\n");
    rt::fprint(rec, "Parameter        Estimated         95 percent confidence limits\n");
    rt::fprint(rec, "                 value             lower limit       upper limit\n");
    for (int k = 1; k <= r.NADJ; ++k) {
        const Parameter& p = r.params[static_cast<std::size_t>(list[k])];
        const double v = p.PARVAL;
        // Row k of K belongs to parameter list[k], not to parameter k; the root of its diagonal
        // entry is the standard deviation in stored space.
        const double s = std::sqrt(K[k][k]);
        rt::fprint(rec, "%s              %10lf         %10lf        %10lf\n", p.PARNME.c_str(), NaturalOf(p, v),
                   NaturalOf(p, v - t * s), NaturalOf(p, v + t * s));
    }
    rt::fprint(rec, "\n");
    rt::fprint(rec, "Note: confidence limits provide only an indication of parameter uncertainty.\n");
    rt::fprint(rec, "      They rely on a linearity assumption which  may not extend as far in\n");
    rt::fprint(rec, "      parameter space as the confidence limits themselves.\n\n\n");
}

// Stands in for limits_table when there are no statistics, and therefore takes no matrix.
void estimates_table(std::FILE* rec, const ControlRecord& r, const IntVector& list) {
    rt::fprint(rec, "Adjustable Parameters ----->\n");
    rt::fprint(rec, "\n");
    rt::fprint(rec, "Parameter        Estimated\n");
    rt::fprint(rec, "                 value\n");
    for (int k = 1; k <= r.NADJ; ++k) {
        const Parameter& p = r.params[static_cast<std::size_t>(list[k])];
        rt::fprint(rec, "%s              %10lf\n", p.PARNME.c_str(), NaturalValue(p));
    }
    rt::fprint(rec, "\n\n\n");
}

// Scans all parameters by kind, because the list built by the caller holds adjustable ones only. A
// tied or fixed parameter is not "log" in PARTRANS, so its PARVAL is printed unconverted.
void kind_table(std::FILE* rec, const ControlRecord& r, int wanted) {
    for (int i = 1; i <= r.NPAR; ++i) {
        int kind = 0;
        GetParameterKind(r, i, kind);
        if (kind != wanted) continue;
        const Parameter& p = r.params[static_cast<std::size_t>(i)];
        rt::fprint(rec, "%s              %10lf\n", p.PARNME.c_str(), NaturalValue(p));
    }
    rt::fprint(rec, "\n\n");
}

void observations_table(std::FILE* rec, const ControlRecord& r) {
    rt::fprint(rec, "Observations ----->\n");
    rt::fprint(rec, "\n");
    rt::fprint(rec, "Observation            Measured       Calculated     Residual       Weight     Group\n");
    rt::fprint(rec, "                       value          value\n");
    for (int j = 1; j <= r.NOBS; ++j) {
        const Observation& o = r.obs[static_cast<std::size_t>(j)];
        // The residual is measured minus calculated and is not weighted: 5.0 measured and 4.2
        // calculated gives 0.8, positive when the model falls short.
        rt::fprint(rec, "%s\t\t%.20lf\t%.20lf\t%.20lf\t%lf\t%s\n", o.OBSNME.c_str(), o.OBSVAL, o.SIMVAL,
                   o.OBSVAL - o.SIMVAL, o.WEIGHT, o.OBGNME.c_str());
    }
    rt::fprint(rec, "\n\n\n");
}

// The total is the caller's phi and the group shares are the stored GROUPPHI values; nothing is
// summed here, so both must have been brought up to date for the same parameter set beforehand.
void objective_lines(std::FILE* rec, const ControlRecord& r, double phi) {
    rt::fprint(rec, "Objective function ----->\n");
    rt::fprint(rec, "\n");
    rt::fprint(rec, "Sum of squared weighted residuals (ie phi)\t\t: %E\n", phi);
    for (int g = 1; g <= r.NOBSGP; ++g) {
        const ObservationGroup& group = r.obs_groups[static_cast<std::size_t>(g)];
        rt::fprint(rec, "Contribution to phi from observation group '%s'\t= %E\n", group.OBGNME.c_str(),
                   group.GROUPPHI);
    }
    rt::fprint(rec, "\n");
    rt::fprint(rec, "\n");
}

void matrices(std::FILE* rec, const ControlRecord& r, const IntVector& list, const DoubleMatrix& K,
              const DoubleMatrix& R, const DoubleMatrix& V, const DoubleVector& eigenvalues) {
    rt::fprint(rec, "Parameter covariance matrix ----->\n");
    matrix_table(rec, r, list, K, true);
    rt::fprint(rec, "Parameter correlation coefficient matrix ----->\n");
    matrix_table(rec, r, list, R, false);
    rt::fprint(rec, "Normalized eigenvectors of covariance matrix ----->\n");
    matrix_table(rec, r, list, V, false);
    rt::fprint(rec, "Eigenvalues ----->\n");
    rt::fprint(rec, "\n");
    rt::fprint(rec, "\t");
    for (int k = 1; k <= r.NADJ; ++k) {
        // Eigenvalues follow on one line, separated by tabs, in the exponent form when small.
        small_or_plain(rec, eigenvalues[k]);
        rt::fprint(rec, "\t");
    }
}

}  // namespace

ErrorFlag WriteOptimisationResults(std::FILE* rec, double phi, const DoubleMatrix& K, const DoubleMatrix& R,
                                   const DoubleMatrix& V, const DoubleVector& eigenvalues, const ControlRecord& r,
                                   int singular, const std::string& dependent) {
    // Without a record there is nothing to write, and that counts as success.
    if (rec == nullptr) return 0;
    IntVector list = ivector(1, r.NADJ);
    ListAdjustableParameters(r, list);
    // With NOPTMAX 0 no Jacobian was calculated, so the matrices are not used even if the state
    // says they are fine.
    const bool statistics = singular == statistics_ok && r.NOPTMAX != 0;
    rt::fprint(rec, "\n\n");
    rt::fprint(rec, "                            OPTIMISATION RESULTS\n");
    rt::fprint(rec, "\n\n");
    if (!statistics) {
        rt::fprint(rec, "Covariance matrix and parameter confidence intervals cannot be determined:\n");
        // The reasons are tested one by one rather than as alternatives, since the NOPTMAX line
        // can appear together with one of the others.
        if (singular == statistics_singular) rt::fprint(rec, "Normal matrix nearly singular; cannot be inverted.\n\n");
        if (singular == statistics_no_freedom) rt::fprint(rec, "%s\n", no_freedom_line);
        if (singular == statistics_not_positive_definite) rt::fprint(rec, "%s\n", dependent_line(dependent).c_str());
        if (r.NOPTMAX == 0) {
            rt::fprint(rec, "No optimisation iterations carried out so Jacobian never calculated..\n\n");
        }
        estimates_table(rec, r, list);
    } else {
        limits_table(rec, r, list, K);
    }
    if (r.NTIED > 0) {
        rt::fprint(rec, "Tied parameters ----->\n\n");
        kind_table(rec, r, kind_tied);
    }
    if (r.NFIXED > 0) {
        rt::fprint(rec, "Fixed parameters ----->\n\n");
        rt::fprint(rec, "Parameter        Fixed value\n");
        kind_table(rec, r, kind_fixed);
    }
    observations_table(rec, r);
    objective_lines(rec, r, phi);
    // The same flag as above, so limits and matrices appear together or not at all.
    if (statistics) {
        matrices(rec, r, list, K, R, V, eigenvalues);
    } else {
        rt::fprint(rec, "Covariance and other statistical matricies cannot be determined:\n");
        if (singular == statistics_singular) rt::fprint(rec, "Normal matrix nearly singular; cannot be inverted.\n");
        // The reasons are repeated here where the matrices would stand, this time without the
        // extra blank line.
        if (singular == statistics_no_freedom) rt::fprint(rec, "%s", no_freedom_line);
        if (singular == statistics_not_positive_definite) rt::fprint(rec, "%s", dependent_line(dependent).c_str());
        if (r.NOPTMAX == 0) {
            rt::fprint(rec, "No optimisation iterations carried out so Jacobian never calculated.\n");
        }
    }
    // Pushes the section out of the buffer at once; the stream stays open and belongs to the
    // caller.
    std::fflush(rec);
    return 0;
}

}  // namespace toolbox
