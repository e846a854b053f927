// Fitting and evaluating the radial-basis-function surrogate; see
// rbf_surrogate.h.
#include "toolbox/search/rbf_surrogate.h"

#include <cmath>

#include "toolbox/numerics/lu.h"
#include "toolbox/search/rbf_lu.h"

namespace toolbox {

// Builds and solves a symmetric system of order n + N + 1: the first n rows make the surrogate
// match the values at the centres, the last N + 1 tie the cubic weights to the linear tail.
// RbfSystem keeps the factors, row exchanges and sizes, so factorise must come before solve, and a
// later factorise replaces them. RbfValue needs the same centres in the same order as the fit.
double RbfDistance(int i, int j, const DoubleMatrix& X, int N) {
    double sum = 0.0;
    for (int k = 1; k <= N; ++k) {
        const double d = X[i][k] - X[j][k];
        sum += d * d;
    }
    return std::sqrt(sum);
}

void RbfSystem::factorise(const DoubleMatrix& X, int n, int N) {
    const int m = n + N + 1;
    // Only a larger system reallocates, and the row pointers must then be taken again because they
    // point into M_. A smaller one uses the leading m rows and columns.
    if (m > capacity_) {
        capacity_ = m;
        M_ = double_matrix(1, m, 1, m);
        indx_ = ivector(1, m);
        scale_ = dvector(1, m);
        rows_.resize(static_cast<std::size_t>(m));
        for (int i = 1; i <= m; ++i) rows_[static_cast<std::size_t>(i - 1)] = &M_[i][1];
    }
    // M_ still holds the previous factors. The loops below write neither the centres' diagonal,
    // where the distance is 0, nor the lower right N + 1 square, so both rely on this clearing.
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= m; ++j) M_[i][j] = 0.0;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j < i; ++j) {
            const double r = RbfDistance(i, j, X, N);
            M_[i][j] = M_[j][i] = r * r * r;
        }
        for (int k = 1; k <= N; ++k) M_[i][n + k] = M_[n + k][i] = X[i][k];
        M_[i][m] = M_[m][i] = 1.0;
    }
    order_ = m;
    n_ = n;
    rbf_lu_decompose(rows_.data(), m, &scale_[1], &indx_[1]);
}

void RbfSystem::solve(const DoubleVector& y, DoubleVector& c) {
    // The right-hand side is built in c and overwritten there by the solution; its last N + 1
    // entries are the zero side conditions on the weights.
    for (int i = 1; i <= order_; ++i) c[i] = i <= n_ ? y[i] : 0.0;
    lu_back_substitute(M_, order_, indx_, c);
}

double RbfValue(const DoubleVector& c, const DoubleMatrix& X, const double* x, int n, int N) {
    double s = 0.0;
    for (int i = 1; i <= n; ++i) {
        double sum = 0.0;
        for (int k = 1; k <= N; ++k) {
            const double d = X[i][k] - x[k - 1];
            sum += d * d;
        }
        const double r = std::sqrt(sum);
        s += c[i] * r * r * r;
    }
    for (int k = 1; k <= N; ++k) s += c[n + k] * x[k - 1];
    return s + c[n + N + 1];
}

ErrorFlag RbfFit(const DoubleMatrix& X, const DoubleVector& y, DoubleVector& c, int n, const ControlRecord& r) {
    RbfSystem system;
    system.factorise(X, n, r.NADJ);
    system.solve(y, c);
    return 0;
}

double RbfEvaluate(const DoubleVector& c, const DoubleMatrix& X, const DoubleVector& x, int n,
                   const ControlRecord& r) {
    return RbfValue(c, X, &x[1], n, r.NADJ);
}

}  // namespace toolbox
