// Marquardt upgrade vectors, their optimum length and the steepest-descent
// direction; see upgrade_vector.h.
#include "toolbox/estimation/upgrade_vector.h"

#include <cmath>

#include "common/print_format.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/numerics/cholesky.h"

namespace toolbox {
namespace {

// Solves A y = b by Cholesky factorisation; A is overwritten.
void cholesky(DoubleMatrix& A, int n, const DoubleVector& b, DoubleVector& y) {
    // The diagonal of the factor is kept in p, not in A, so cholesky_solve needs exactly this
    // pair. If choldc throws, y has not been written.
    DoubleVector p = dvector(1, n);
    choldc(A, n, p);
    cholesky_solve(A, n, p, b, y);
}

// Estimation: A = S N S + lambda' S^2 with S_ii = sqrt(1 / N_ii) and lambda'
// = lambda / max S_ii^2; w = S y where A y = S b.
void scaled_marquardt(const DoubleMatrix& A0, int n, const DoubleVector& b, double lambda, DoubleVector& w) {
    DoubleVector S = dvector(1, n);
    double largest = 0.0;
    for (int a = 1; a <= n; ++a) {
        // Scaling brings the diagonal of S N S to 1. With N_ii of 4 and 16, S is 0.5 and 0.25 and
        // largest is 0.25, so lambda = 1 gives damping 4; the diagonals become 1 + 4 * 0.25 = 2
        // and 1 + 4 * 0.0625 = 1.25. The smallest N_ii thus ends at 1 + lambda.
        S[a] = std::sqrt(std::pow(A0[a][a], -1.0));
        if (S[a] * S[a] > largest) largest = S[a] * S[a];
    }
    const double damping = lambda / largest;
    DoubleMatrix A = double_matrix(1, n, 1, n);
    DoubleVector sb = dvector(1, n);
    for (int a = 1; a <= n; ++a) {
        for (int c = 1; c <= n; ++c) A[a][c] = S[a] * A0[a][c] * S[c];
        A[a][a] += damping * S[a] * S[a];
        sb[a] = S[a] * b[a];
    }
    DoubleVector y = dvector(1, n);
    cholesky(A, n, sb, y);
    // Undoing the scaling makes w the solution of (N + lambda' I) w = b, because A equals S (N +
    // lambda' I) S.
    for (int a = 1; a <= n; ++a) w[a] = S[a] * y[a];
}

// Regularisation: (N + lambda I) w = b.
void plain_marquardt(DoubleMatrix& A, int n, const DoubleVector& b, double lambda, DoubleVector& w) {
    for (int a = 1; a <= n; ++a) A[a][a] += lambda;
    cholesky(A, n, b, w);
}

void solve(const UpgradeSystem& sys, const ControlRecord& r, const IntVector& cols, int n,
           const DoubleVector& prior_values, DoubleVector& w) {
    for (int a = 1; a <= n; ++a) w[a] = 0.0;
    if (n <= 0) return;
    // The selected rows and columns are copied because damping and factorisation overwrite A,
    // while sys.N has to stay intact for further solves.
    DoubleMatrix A = double_matrix(1, n, 1, n);
    for (int a = 1; a <= n; ++a) {
        for (int c = 1; c <= n; ++c) A[a][c] = sys.N[cols[a]][cols[c]];
    }
    DoubleVector b = dvector(1, n);
    WeightedResidualProduct(r, sys, cols, n, prior_values, b);
    if (sys.regularisation) {
        plain_marquardt(A, n, b, r.RLAMBDA1, w);
    } else {
        scaled_marquardt(A, n, b, r.RLAMBDA1, w);
    }
}

// w *= num / den along v = J w; a 0/0 or non-finite factor leaves w as it is.
void optimum_length(const UpgradeSystem& sys, const ControlRecord& r, const IntVector& cols, int n,
                    const DoubleVector& prior_values, DoubleVector& w) {
    // The factor f minimises sum Q (r - f v)^2, so f = sum Q r v / sum Q v^2. One row with Q = 1,
    // r = 6 and v = 2 gives 12 / 4 = 3, and the stretched step then changes that output by 6, the
    // whole residual.
    double num = 0.0;
    double den = 0.0;
    for (int i = 1; i <= sys.rows; ++i) {
        double v = 0.0;
        for (int a = 1; a <= n; ++a) v += sys.J[i][cols[a]] * w[a];
        num += sys.Q[i] * RowResidual(r, i, prior_values) * v;
        den += sys.Q[i] * v * v;
    }
    const double factor = num / den;
    if (den == 0.0 || !std::isfinite(factor)) {
        rt::print("   Warning: the upgrade does not change the weighted model outputs; its length is not "
                  "optimised.\n");
        return;
    }
    for (int a = 1; a <= n; ++a) w[a] *= factor;
}

// X p at the parameters' current values.
DoubleVector current_prior_values(const UpgradeSystem& sys, const ControlRecord& r) {
    DoubleVector y = dvector(1, r.NPRIOR);
    IntVector list = ivector(1, r.NADJ);
    ListAdjustableParameters(r, list);
    PriorValues(r, sys.X, list, y);
    return y;
}

}  // namespace

IntVector AllColumns(int n) {
    IntVector cols = ivector(1, n);
    for (int k = 1; k <= n; ++k) cols[k] = k;
    return cols;
}

ErrorFlag UpgradeVector(const UpgradeSystem& sys, ControlRecord& r, DoubleVector& u) {
    solve(sys, r, AllColumns(r.NADJ), r.NADJ, current_prior_values(sys, r), u);
    return 0;
}

// Rescales in place the u of an earlier UpgradeVector call. Both calls form X p anew from r, so
// the parameter values in r must not change between them.
ErrorFlag OptimumUpgradeLength(const UpgradeSystem& sys, ControlRecord& r, DoubleVector& u) {
    optimum_length(sys, r, AllColumns(r.NADJ), r.NADJ, current_prior_values(sys, r), u);
    return 0;
}

ErrorFlag UpgradeVectorReg(const UpgradeSystem& sys, ControlRecord& r, DoubleVector& u) {
    return UpgradeVector(sys, r, u);
}

// w[a] belongs to column cols[a], not to parameter a: with cols = 2, 5 the value for column 5 is
// w[2].
void ReducedUpgrade(const UpgradeSystem& sys, ControlRecord& r, const IntVector& cols, int n,
                    const DoubleVector& prior_values, DoubleVector& w) {
    solve(sys, r, cols, n, prior_values, w);
    // With n = 0 there is no step to stretch, and optimum_length would find den = 0 and print its
    // warning for nothing.
    if (!sys.regularisation && n > 0) optimum_length(sys, r, cols, n, prior_values, w);
}

void GradientVector(const UpgradeSystem& sys, const ControlRecord& r, const DoubleVector& prior_values,
                    DoubleVector& g) {
    const IntVector cols = AllColumns(r.NADJ);
    WeightedResidualProduct(r, sys, cols, r.NADJ, prior_values, g, true);
    for (int k = 1; k <= r.NADJ; ++k) g[k] *= 2.0;
}

}  // namespace toolbox
