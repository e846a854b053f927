// Eigenvalues and eigenvectors of a symmetric matrix by cyclic Jacobi
// rotations, and their descending sort; called by the parameter statistics.
#include "toolbox/numerics/eigen.h"

#include <cmath>

#include "toolbox/numerics/numerical_error.h"

namespace {

constexpr int kMaxSweeps = 50;

struct Rotation {
    double s;    // sine
    double tau;  // s / (1 + cos)
};

// x' = x - s (y + tau x), y' = y + s (x - tau y)
inline void rotate(double& x, double& y, const Rotation& r) {
    const double xo = x;
    const double yo = y;
    x = xo - r.s * (yo + r.tau * xo);
    y = yo + r.s * (xo - r.tau * yo);
}

double off_diagonal_sum(const DoubleMatrix& A, int n) {
    double sum = 0.0;
    for (int p = 1; p < n; ++p)
        for (int q = p + 1; q <= n; ++q) sum += std::fabs(A[p][q]);
    return sum;
}

// Tangent of the rotation angle that clears A[p][q], given h = d_q - d_p.
double rotation_tangent(double apq, double h, double g) {
    if (std::fabs(h) + g == std::fabs(h)) return apq / h;
    const double theta = 0.5 * h / apq;
    double t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
    if (theta < 0.0) t = -t;
    return t;
}

// Applies the rotation in the (p, q) plane to the rest of the upper triangle and to V.
void apply_rotation(DoubleMatrix& A, int n, DoubleMatrix& V, int p, int q, const Rotation& r) {
    for (int j = 1; j < p; ++j) rotate(A[j][p], A[j][q], r);
    for (int j = p + 1; j < q; ++j) rotate(A[p][j], A[j][q], r);
    for (int j = q + 1; j <= n; ++j) rotate(A[p][j], A[q][j], r);
    for (int j = 1; j <= n; ++j) rotate(V[j][p], V[j][q], r);
}

struct SweepState {
    DoubleVector b;  // diagonal at the start of the sweep
    DoubleVector z;  // corrections gathered during the sweep
};

void sweep(DoubleMatrix& A, int n, DoubleVector& d, DoubleMatrix& V, int& nrot, int number, double threshold,
           SweepState& st) {
    for (int p = 1; p < n; ++p) {
        for (int q = p + 1; q <= n; ++q) {
            const double g = 100.0 * std::fabs(A[p][q]);
            if (number > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
                A[p][q] = 0.0;
            } else if (std::fabs(A[p][q]) > threshold) {
                const double t = rotation_tangent(A[p][q], d[q] - d[p], g);
                const double c = 1.0 / std::sqrt(1.0 + t * t);
                const double s = t * c;
                const double h = t * A[p][q];
                st.z[p] -= h;
                st.z[q] += h;
                d[p] -= h;
                d[q] += h;
                A[p][q] = 0.0;
                apply_rotation(A, n, V, p, q, Rotation{s, s / (1.0 + c)});
                ++nrot;
            }
        }
    }
}

}  // namespace

void jacobi(DoubleMatrix& A, int n, DoubleVector& d, DoubleMatrix& V, int& nrot) {
    SweepState st{dvector(1, n), dvector(1, n)};
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) V[i][j] = 0.0;
        V[i][i] = 1.0;
        st.b[i] = d[i] = A[i][i];
        st.z[i] = 0.0;
    }
    nrot = 0;
    for (int number = 1; number <= kMaxSweeps; ++number) {
        const double sm = off_diagonal_sum(A, n);
        if (sm == 0.0) return;
        const double threshold = number < 4 ? 0.2 * sm / (static_cast<double>(n) * n) : 0.0;
        sweep(A, n, d, V, nrot, number, threshold, st);
        for (int i = 1; i <= n; ++i) {
            st.b[i] += st.z[i];
            d[i] = st.b[i];
            st.z[i] = 0.0;
        }
    }
    numerical_error("Too many iterations in routine jacobi");
}

void sort_eigenpairs(DoubleVector& d, DoubleMatrix& V, int n) {
    for (int i = 1; i < n; ++i) {
        int k = i;
        double best = d[i];
        for (int j = i + 1; j <= n; ++j) {
            if (d[j] >= best) {
                best = d[j];
                k = j;
            }
        }
        if (k == i) continue;
        d[k] = d[i];
        d[i] = best;
        for (int j = 1; j <= n; ++j) {
            const double t = V[j][i];
            V[j][i] = V[j][k];
            V[j][k] = t;
        }
    }
}
