// Composite sensitivities and the no-effect screening; see sensitivity.h.
#include "toolbox/estimation/sensitivity.h"

#include <cmath>
#include <vector>

#include "common/print_format.h"

namespace toolbox {

// Measures how strongly each adjustable parameter acts on the weighted observations and prior
// equations, and flags those with practically no effect. The screening computes all columns in one
// pass over the Jacobian, whereas CompositeSensitivity handles one column and can be limited to a
// group. Both take their prior terms from the same helper, so the mode rules are the same for the
// two. The results depend on the weights, the mode and, in regularisation mode, the current
// WEIGHTFACTOR in the control record.
bool IsRegularisationMode(const std::string& mode) {
    return mode == "regularization" || mode == "regularisation";
}

namespace {

// Adds the prior-information terms of column k, in order, to its sum of
// squares `s` and their count to `n`.
void add_prior_terms(const ControlRecord& r, const DoubleMatrix& J, const DoubleMatrix& X, int k,
                     const std::string* group, double& s, int& n) {
    const bool estimation = r.PESTMODE == "estimation" && r.NPRIOR > 0;
    const bool regularisation = IsRegularisationMode(r.PESTMODE);
    // In any other mode the loop does not run, and both the sum and the count stay as they were.
    for (int e = 1; e <= r.NPRIOR && (estimation || regularisation); ++e) {
        const PriorEquation& eq = r.prior[static_cast<std::size_t>(e)];
        if (eq.WEIGHT <= 0.0 || (group != nullptr && eq.OBGNME != *group)) continue;
        // Estimation keeps the prior rows in J below the NOBS observation rows; regularisation
        // keeps them in X and scales them by the weight factor. With weight 2, coefficient 3 and
        // factor 0.5, t is 6 in estimation and 3 in regularisation.
        const double t = estimation ? eq.WEIGHT * J[r.NOBS + e][k] : eq.WEIGHT * X[e][k] * r.WEIGHTFACTOR;
        s += t * t;
        ++n;
    }
}

// The composite sensitivity of every column: the observation rows are read
// row by row (J's storage order), each column summing its rows in order as
// CompositeSensitivity does.
std::vector<double> composite_sensitivities(const ControlRecord& r, const DoubleMatrix& J, const DoubleMatrix& X,
                                           int& n) {
    std::vector<double> s(static_cast<std::size_t>(r.NADJ) + 1, 0.0);
    n = 0;
    for (int j = 1; j <= r.NOBS; ++j) {
        const double w = r.obs[static_cast<std::size_t>(j)].WEIGHT;
        if (w <= 0.0) continue;
        const auto row = J[j];
        for (int k = 1; k <= r.NADJ; ++k) s[static_cast<std::size_t>(k)] += (w * row[k]) * (w * row[k]);
        ++n;
    }
    const int rows = n;
    for (int k = 1; k <= r.NADJ; ++k) {
        double& sum = s[static_cast<std::size_t>(k)];
        // Each column starts again from the observation count. With 10 observations and 2 prior
        // equations, carrying n over would give the second column 14 rows instead of 12.
        n = rows;
        add_prior_terms(r, J, X, k, nullptr, sum, n);
        // Weighted entries 3 and 4 give sqrt(25) / 2 = 2.5. The test for no rows avoids dividing
        // zero by zero.
        sum = n == 0 ? 0.0 : std::sqrt(sum) / n;
    }
    return s;
}

}  // namespace

double CompositeSensitivity(const ControlRecord& r, const DoubleMatrix& J, const DoubleMatrix& X, int k,
                            const std::string* group, int& n) {
    double s = 0.0;
    n = 0;
    for (int j = 1; j <= r.NOBS; ++j) {
        const Observation& o = r.obs[static_cast<std::size_t>(j)];
        if (o.WEIGHT <= 0.0 || (group != nullptr && o.OBGNME != *group)) continue;
        s += (o.WEIGHT * J[j][k]) * (o.WEIGHT * J[j][k]);
        ++n;
    }
    add_prior_terms(r, J, X, k, group, s, n);
    return n == 0 ? 0.0 : std::sqrt(s) / n;
}

// `list` must already map positions 1 to NADJ to indices in `params`; column k of J and X belongs
// to parameter list[k].
ErrorFlag ReportInsensitiveParameters(ControlRecord& r, const DoubleMatrix& J, const DoubleMatrix& X,
                                      const IntVector& list, std::FILE* rec) {
    int n = 0;
    const std::vector<double> cs = composite_sensitivities(r, J, X, n);
    for (int k = 1; k <= r.NADJ; ++k) {
        Parameter& p = r.params[static_cast<std::size_t>(list[k])];
        p.COMPSENS = cs[static_cast<std::size_t>(k)];
        if (n > 0 && std::fabs(p.COMPSENS) >= 1e-8) continue;
        p.NOEFFECT = 1;
        // The count goes on from the value it has on entry, and a parameter that passes the limit
        // keeps its NOEFFECT unchanged.
        ++r.NNOEFFECT;
        const char* line = "   Parameter \"%s\" has no effect on observations.\n";
        rt::print(line, p.PARNME.c_str());
        if (rec != nullptr) rt::fprint(rec, line, p.PARNME.c_str());
    }
    return 0;
}

}  // namespace toolbox
