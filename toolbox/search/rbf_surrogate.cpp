// Fitting and evaluating the radial-basis-function surrogate; see
// rbf_surrogate.h.
#include "toolbox/search/rbf_surrogate.h"

#include <algorithm>
#include <cmath>

#include "toolbox/numerics/lu.h"

namespace toolbox {

double RbfDistance(int i, int j, const DoubleMatrix& X, int N) {
    double sum = 0.0;
    for (int k = 1; k <= N; ++k) {
        const double d = X[i][k] - X[j][k];
        sum += d * d;
    }
    return std::sqrt(sum);
}

// LU decomposition with implicit row scaling and partial pivoting, giving the
// factors and row exchanges of ludcmp (the same pivots, a later row winning a
// tie, 1e-20 for a zero pivot) for lu_back_substitute. It eliminates row by
// row, so that the inner loop runs over contiguous elements, and uses the
// system's own scale storage: one fit per candidate allocates nothing.
void RbfSystem::decompose() {
    const int m = order_;
    for (int i = 1; i <= m; ++i) {
        const double* row = &M_[i][1];
        double largest = 0.0;
        for (int j = 0; j < m; ++j) largest = std::max(largest, std::fabs(row[j]));
        scale_[i] = largest > 0.0 ? 1.0 / largest : 0.0;
    }
    for (int k = 1; k <= m; ++k) {
        double best = 0.0;
        int pivot = k;
        for (int i = k; i <= m; ++i) {
            const double merit = scale_[i] * std::fabs(M_[i][k]);
            if (merit >= best) {
                best = merit;
                pivot = i;
            }
        }
        if (pivot != k) {
            std::swap_ranges(&M_[k][1], &M_[k][1] + m, &M_[pivot][1]);
            scale_[pivot] = scale_[k];
        }
        indx_[k] = pivot;
        if (M_[k][k] == 0.0) M_[k][k] = 1.0e-20;
        const double inverse = 1.0 / M_[k][k];
        const double* pivot_row = &M_[k][1];
        for (int i = k + 1; i <= m; ++i) {
            double* row = &M_[i][1];
            const double l = row[k - 1] * inverse;
            row[k - 1] = l;
            if (l == 0.0) continue;
            for (int j = k; j < m; ++j) row[j] -= l * pivot_row[j];
        }
    }
}

void RbfSystem::factorise(const DoubleMatrix& X, int n, int N) {
    const int m = n + N + 1;
    if (m > capacity_) {
        capacity_ = m;
        M_ = double_matrix(1, m, 1, m);
        indx_ = ivector(1, m);
        scale_ = dvector(1, m);
    }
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
    decompose();
}

void RbfSystem::solve(const DoubleVector& y, DoubleVector& c) {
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
