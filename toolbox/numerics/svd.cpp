// Singular value decomposition by one-sided Jacobi rotations of the columns,
// and the least-squares solve through it. Kept for completeness of the
// numerical family; no toolbox mode calls it.
#include "toolbox/numerics/svd.h"

#include <cmath>

#include "toolbox/numerics/numerical_error.h"

namespace {

// The count is tested after a sweep that rotated, so the 30th sweep must be the first without a
// rotation at the latest; otherwise dsvdcmp throws.
constexpr int kMaxSweeps = 30;
constexpr double kOrthogonal = 1.0e-15;  // relative size of a column product taken as zero

// Squared lengths of columns p and q, and their dot product, which the rotation brings to zero.
struct ColumnProducts {
    double pp;
    double qq;
    double pq;
};

ColumnProducts products(const DoubleMatrix& U, int m, int p, int q) {
    ColumnProducts s{0.0, 0.0, 0.0};
    for (int i = 1; i <= m; ++i) {
        s.pp += U[i][p] * U[i][p];
        s.qq += U[i][q] * U[i][q];
        s.pq += U[i][p] * U[i][q];
    }
    return s;
}

void rotate_columns(DoubleMatrix& M, int rows, int p, int q, double c, double s) {
    for (int i = 1; i <= rows; ++i) {
        const double x = M[i][p];
        const double y = M[i][q];
        M[i][p] = c * x - s * y;
        M[i][q] = s * x + c * y;
    }
}

// One sweep over every column pair; returns true when a rotation was needed.
bool orthogonalise(DoubleMatrix& U, int m, int n, DoubleMatrix& V) {
    bool rotated = false;
    for (int p = 1; p < n; ++p) {
        for (int q = p + 1; q <= n; ++q) {
            const ColumnProducts s = products(U, m, p, q);
            // The test is relative to the column lengths. A zero column gives 0 <= 0 and is
            // skipped, which also keeps the division by s.pq below from meeting zero. Separate
            // roots avoid overflow of pp * qq.
            if (std::fabs(s.pq) <= kOrthogonal * std::sqrt(s.pp) * std::sqrt(s.qq)) continue;
            rotated = true;
            const double zeta = (s.qq - s.pp) / (2.0 * s.pq);
            // Takes the smaller of the two possible tangents, so the angle is at most 45 degrees.
            // With pp = 2, qq = 5, pq = 2, zeta is 0.75, t is 1 / (0.75 + 1.25) = 0.5 and c is
            // about 0.894; the new dot product is 0.4 * (2 - 5) + 0.6 * 2 = 0.
            const double t = (zeta >= 0.0 ? 1.0 : -1.0) / (std::fabs(zeta) + svd_hypot(1.0, zeta));
            const double c = 1.0 / svd_hypot(1.0, t);
            rotate_columns(U, m, p, q, c, c * t);
            // V takes the same rotation as U, which keeps U V^T equal to the input matrix.
            rotate_columns(V, n, p, q, c, c * t);
        }
    }
    return rotated;
}

}  // namespace

double svd_hypot(double a, double b) {
    const double x = std::fabs(a);
    const double y = std::fabs(b);
    // Squares only the ratio of the smaller to the larger value, which is at most 1. For 3 and 4
    // the last line gives 4 * sqrt(1 + 0.5625) = 5.
    if (x > y) return x * std::sqrt(1.0 + (y / x) * (y / x));
    if (y == 0.0) return 0.0;
    return y * std::sqrt(1.0 + (x / y) * (x / y));
}

void dsvdcmp(DoubleMatrix& A, int m, int n, DoubleVector& w, DoubleMatrix& V) {
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) V[i][j] = 0.0;
        V[i][i] = 1.0;
    }
    int sweep = 0;
    while (orthogonalise(A, m, n, V)) {
        if (++sweep >= kMaxSweeps) numerical_error("no convergence in 30 dsvdcmp iterations");
    }
    // The columns are now orthogonal and their lengths are the singular values, left in column
    // order and not sorted. A zero column stays zero in U.
    for (int j = 1; j <= n; ++j) {
        double norm = 0.0;
        for (int i = 1; i <= m; ++i) norm = svd_hypot(norm, A[i][j]);
        w[j] = norm;
        if (norm == 0.0) continue;
        for (int i = 1; i <= m; ++i) A[i][j] /= norm;
    }
}

void svd_back_substitute(const DoubleMatrix& U, const DoubleVector& w, const DoubleMatrix& V, int m, int n,
                         const DoubleVector& b, DoubleVector& x) {
    DoubleVector projected = dvector(1, n);
    for (int j = 1; j <= n; ++j) {
        // Only an exact zero is left out; a caller who wants tiny singular values ignored must set
        // them to zero first.
        if (w[j] == 0.0) continue;
        double sum = 0.0;
        for (int i = 1; i <= m; ++i) sum += U[i][j] * b[i];
        projected[j] = sum / w[j];
    }
    for (int i = 1; i <= n; ++i) {
        double sum = 0.0;
        for (int j = 1; j <= n; ++j) sum += V[i][j] * projected[j];
        x[i] = sum;
    }
}
