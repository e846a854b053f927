// Covariance, correlation and Student t; see statistics.h.
#include "toolbox/estimation/statistics.h"

#include <algorithm>
#include <cmath>

#include "toolbox/estimation/parameters.h"

#include "toolbox/estimation/upgrade_system.h"
#include "toolbox/numerics/lu.h"

namespace toolbox {
namespace {

// A pivot below this fraction of its diagonal entry counts as collapsed: the
// column is a combination of the earlier ones to within about 1e-7 of its
// length.
constexpr double kPivotTolerance = 1e-13;

// `columns` holds positions among the adjustable parameters, not indices in `params`, so each goes
// through the list first. Three names are joined as "a, b and c", two as "a and b".
std::string names_of(const ControlRecord& r, const std::vector<int>& columns) {
    IntVector list = ivector(1, r.NADJ);
    ListAdjustableParameters(r, list);
    std::string names;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (k > 0) names += k + 1 == columns.size() ? " and " : ", ";
        names += r.params[static_cast<std::size_t>(list[columns[k]])].PARNME;
    }
    return names;
}

// Shared by both modes. The return value is 0 even when no covariance could be formed, so callers
// must test `singular`. It is set only on failure and has to be statistics_ok on entry. K is
// usable only if it stays so: a failure after the inversion leaves K without the phi / nu scaling.
ErrorFlag covariance(const DoubleMatrix& J, int rows, const DoubleVector& Q, const DoubleMatrix& X,
                     const DoubleVector& Qp, bool regularisation, double phi, DoubleMatrix& K, ControlRecord& r,
                     int& singular, std::string* dependent) {
    const int nu = DegreesOfFreedom(r);
    if (nu <= 0) {
        singular = statistics_no_freedom;
        return 0;
    }
    const int n = r.NADJ;
    DoubleMatrix N = double_matrix(1, n, 1, n);
    FormNormalMatrix(r, J, rows, Q, X, Qp, regularisation, N);
    // The dependency test comes before the inversion, but its result is used only after it: a
    // matrix that cannot be inverted is reported as singular, without names.
    std::vector<int> columns = DependentColumns(N, n);
    int flag = 0;
    dminvert_flag(N, n, K, flag);
    if (flag != 0) {
        singular = statistics_singular;
        return 0;
    }
    // The inverse of a positive-definite matrix has a positive diagonal;
    // rounding that says otherwise means the matrix was not one.
    for (int a = 1; a <= n && columns.empty(); ++a) {
        // Written as a negated comparison so that a NaN on the diagonal is caught too. The loop
        // stops at the first bad entry, and is skipped when dependent columns are already known.
        if (!(K[a][a] > 0.0) || !std::isfinite(K[a][a])) columns.push_back(a);
    }
    if (!columns.empty()) {
        singular = statistics_not_positive_definite;
        if (dependent != nullptr) *dependent = names_of(r, columns);
        return 0;
    }
    // nu is positive here, so the division is defined. A phi of 12 with 4 degrees of freedom
    // multiplies the inverse by 3.
    const double scale = phi / nu;
    for (int a = 1; a <= n; ++a) {
        for (int b = 1; b <= n; ++b) K[a][b] *= scale;
    }
    return 0;
}

}  // namespace

// Builds the Cholesky factor row by row and stops at the first collapsed pivot. For rows (1, 2)
// and (2, 4), L11 is 1, L21 is 2 and the second pivot is 4 - 4 = 0; then c1 = 2 and the result is
// columns 1 and 2.
std::vector<int> DependentColumns(const DoubleMatrix& N, int n) {
    DoubleMatrix L = double_matrix(1, n, 1, n);
    for (int k = 1; k <= n; ++k) {
        for (int j = 1; j <= k; ++j) {
            double sum = N[k][j];
            for (int i = 1; i < j; ++i) sum -= L[k][i] * L[j][i];
            if (j < k) {
                // The divisor is positive, because a pivot that fails the test below ends the
                // function before a later row can use it.
                L[k][j] = sum / L[j][j];
                continue;
            }
            // The limit is relative to the diagonal entry, so the units of a parameter do not
            // matter. A NaN fails the comparison and an infinite sum the second test, and both
            // count as collapsed.
            if (sum > kPivotTolerance * N[k][k] && std::isfinite(sum)) {
                L[k][k] = std::sqrt(sum);
                continue;
            }
            // Column k against columns 1..k-1: solve N11 c = N1k by the factor
            // already formed; the columns with a share in c are the ones k
            // cannot be told apart from.
            std::vector<double> c(static_cast<std::size_t>(k), 0.0);
            for (int a = 1; a < k; ++a) {
                double t = N[a][k];
                for (int i = 1; i < a; ++i) t -= L[a][i] * c[static_cast<std::size_t>(i)];
                c[static_cast<std::size_t>(a)] = t / L[a][a];
            }
            // Back substitution with the transposed factor: it must run downwards, since each c[a]
            // needs the final values of those after it.
            for (int a = k - 1; a >= 1; --a) {
                double t = c[static_cast<std::size_t>(a)];
                for (int i = a + 1; i < k; ++i) t -= L[i][a] * c[static_cast<std::size_t>(i)];
                c[static_cast<std::size_t>(a)] = t / L[a][a];
            }
            std::vector<int> columns;
            const double own = std::sqrt(std::max(N[k][k], 0.0));
            for (int a = 1; a < k; ++a) {
                // Multiplying by the length of column a makes shares comparable across units. A
                // column k of zeros has no shares and is returned alone, as a parameter without
                // effect.
                if (std::fabs(c[static_cast<std::size_t>(a)]) * std::sqrt(N[a][a]) > 1e-6 * own) columns.push_back(a);
            }
            columns.push_back(k);
            return columns;
        }
    }
    return {};
}

// Can be zero or negative: 3 weighted rows and 5 adjustable parameters give -2, which the
// covariance rejects.
int DegreesOfFreedom(const ControlRecord& r) {
    int count = 0;
    for (int j = 1; j <= r.NOBS; ++j) count += r.obs[static_cast<std::size_t>(j)].WEIGHT > 0.0 ? 1 : 0;
    for (int e = 1; e <= r.NPRIOR; ++e) count += r.prior[static_cast<std::size_t>(e)].WEIGHT > 0.0 ? 1 : 0;
    return count - r.NADJ;
}

ErrorFlag CovarianceMatrix(const DoubleMatrix& J, const DoubleVector& Q, double phi, DoubleMatrix& K,
                           ControlRecord& r, int& singular, std::string* dependent) {
    // J has prior rows only in estimation mode, so in other modes reading past NOBS would leave
    // the matrix.
    const int rows = r.PESTMODE == "estimation" && r.NPRIOR > 0 ? r.NOBS + r.NPRIOR : r.NOBS;
    return covariance(J, rows, Q, DoubleMatrix{}, DoubleVector{}, false, phi, K, r, singular, dependent);
}

ErrorFlag CovarianceMatrixReg(const DoubleMatrix& J, const DoubleVector& Q, const DoubleMatrix& X,
                              const DoubleVector& Qp, double phi, DoubleMatrix& K, ControlRecord& r, int& singular,
                              std::string* dependent) {
    return covariance(J, r.NOBS, Q, X, Qp, true, phi, K, r, singular, dependent);
}

// Needs a positive diagonal in K, hence a covariance that succeeded. With K11 = 4, K22 = 9 and K12
// = 3 the result is 3 / 6 = 0.5.
ErrorFlag CorrelationMatrix(const DoubleMatrix& K, DoubleMatrix& R, const ControlRecord& r) {
    for (int a = 1; a <= r.NADJ; ++a) {
        for (int b = 1; b <= r.NADJ; ++b) R[a][b] = K[a][b] / std::sqrt(K[a][a] * K[b][b]);
    }
    return 0;
}

ErrorFlag StudentT95(int d, double& t) {
    static const double first30[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                                     2.201,  2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
                                     2.080,  2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};
    static const struct {
        double d;
        double t;
    } beyond[] = {{30, 2.042}, {40, 2.021}, {60, 2.000}, {120, 1.980}, {9999999, 1.960}};
    if (d < 1 || d > 9999999) return 0;
    if (d <= 30) {
        t = first30[d - 1];
        return 0;
    }
    // Finds the first table point at or above d and interpolates from the one before. For d = 50,
    // f is 10 / 20 = 0.5 and t is 2.021 - 0.5 * 0.021 = 2.0105. Starting at 1 keeps k - 1 valid,
    // as d is above 30 here.
    for (int k = 1; k < 5; ++k) {
        if (d <= beyond[k].d) {
            const double f = (d - beyond[k - 1].d) / (beyond[k].d - beyond[k - 1].d);
            t = beyond[k - 1].t + f * (beyond[k].t - beyond[k - 1].t);
            return 0;
        }
    }
    return 0;
}

}  // namespace toolbox
