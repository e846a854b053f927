// Symmetric eigen decomposition; see cmaes_eigen.h.
#include "toolbox/search/cmaes_eigen.h"

#include <cmath>

namespace toolbox {
namespace {

constexpr double kEpsilon = 2.22e-16;
// Sweeps allowed per eigenvalue before the decomposition gives up.
constexpr int kSweepsPerValue = 60;

// Reduces the full symmetric matrix A (n x n, row-major) to tridiagonal form
// A = Q T Q^T; Q is accumulated in `q`, T's diagonal left in d and its
// sub-diagonal in e (e[i] couples rows i and i + 1).
void tridiagonalise(int n, std::vector<double>& A, std::vector<double>& q, std::vector<double>& d,
                    EigenWork& w) {
    const auto at = [n](int i, int j) { return static_cast<std::size_t>(i * n + j); };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) q[at(i, j)] = i == j ? 1.0 : 0.0;
    for (int k = 0; k + 2 < n; ++k) {
        const int m = n - k - 1;  // length of the column below the diagonal
        double tail = 0.0;
        for (int i = 1; i < m; ++i) tail += A[at(k + 1 + i, k)] * A[at(k + 1 + i, k)];
        if (tail == 0.0) continue;
        const double x0 = A[at(k + 1, k)];
        const double norm = std::sqrt(x0 * x0 + tail);
        const double alpha = x0 > 0.0 ? -norm : norm;
        for (int i = 0; i < m; ++i) w.v[static_cast<std::size_t>(i)] = A[at(k + 1 + i, k)];
        w.v[0] -= alpha;
        const double beta = 2.0 / (w.v[0] * w.v[0] + tail);
        // p = beta S v over the trailing block S, then w = p - (beta p.v / 2) v.
        double pv = 0.0;
        for (int i = 0; i < m; ++i) {
            double s = 0.0;
            for (int j = 0; j < m; ++j) s += A[at(k + 1 + i, k + 1 + j)] * w.v[static_cast<std::size_t>(j)];
            w.p[static_cast<std::size_t>(i)] = beta * s;
            pv += w.p[static_cast<std::size_t>(i)] * w.v[static_cast<std::size_t>(i)];
        }
        const double half = 0.5 * beta * pv;
        for (int i = 0; i < m; ++i) w.p[static_cast<std::size_t>(i)] -= half * w.v[static_cast<std::size_t>(i)];
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j)
                A[at(k + 1 + i, k + 1 + j)] -= w.v[static_cast<std::size_t>(i)] * w.p[static_cast<std::size_t>(j)] +
                                               w.p[static_cast<std::size_t>(i)] * w.v[static_cast<std::size_t>(j)];
        A[at(k + 1, k)] = A[at(k, k + 1)] = alpha;
        for (int i = 1; i < m; ++i) A[at(k + 1 + i, k)] = A[at(k, k + 1 + i)] = 0.0;
        for (int r = 0; r < n; ++r) {
            double t = 0.0;
            for (int j = 0; j < m; ++j) t += q[at(r, k + 1 + j)] * w.v[static_cast<std::size_t>(j)];
            t *= beta;
            for (int j = 0; j < m; ++j) q[at(r, k + 1 + j)] -= t * w.v[static_cast<std::size_t>(j)];
        }
    }
    for (int i = 0; i < n; ++i) d[static_cast<std::size_t>(i)] = A[at(i, i)];
    for (int i = 0; i + 1 < n; ++i) w.e[static_cast<std::size_t>(i)] = A[at(i + 1, i)];
    w.e[static_cast<std::size_t>(n - 1)] = 0.0;
}

// Rotates coordinates k and k + 1 of the eigenvector columns.
void rotate_columns(int n, std::vector<double>& q, int k, double c, double s) {
    for (int r = 0; r < n; ++r) {
        double& a = q[static_cast<std::size_t>(r * n + k)];
        double& b = q[static_cast<std::size_t>(r * n + k + 1)];
        const double qa = a;
        a = c * qa + s * b;
        b = -s * qa + c * b;
    }
}

// One implicit QR sweep with a Wilkinson shift over the unreduced block lo..hi.
void qr_sweep(int n, std::vector<double>& d, std::vector<double>& e, std::vector<double>& q, int lo, int hi) {
    const auto u = [](int i) { return static_cast<std::size_t>(i); };
    const double half = 0.5 * (d[u(hi - 1)] - d[u(hi)]);
    const double b = e[u(hi - 1)];
    const double root = SafeHypot(half, b);
    const double shift = d[u(hi)] - b * b / (half + (half >= 0.0 ? root : -root));
    double x = d[u(lo)] - shift;
    double z = e[u(lo)];
    for (int k = lo; k < hi; ++k) {
        const double r = SafeHypot(x, z);
        const double c = r == 0.0 ? 1.0 : x / r;
        const double s = r == 0.0 ? 0.0 : z / r;
        if (k > lo) e[u(k - 1)] = r;
        const double a = d[u(k)];
        const double off = e[u(k)];
        const double cc = d[u(k + 1)];
        d[u(k)] = c * c * a + 2.0 * c * s * off + s * s * cc;
        d[u(k + 1)] = s * s * a - 2.0 * c * s * off + c * c * cc;
        e[u(k)] = c * s * (cc - a) + (c * c - s * s) * off;
        rotate_columns(n, q, k, c, s);
        if (k + 1 < hi) {
            x = e[u(k)];
            z = s * e[u(k + 1)];
            e[u(k + 1)] *= c;
        }
    }
}

// Diagonalises the tridiagonal matrix (d, e), accumulating into q.
bool diagonalise(int n, std::vector<double>& d, std::vector<double>& e, std::vector<double>& q) {
    const auto u = [](int i) { return static_cast<std::size_t>(i); };
    double scale = 0.0;
    for (int i = 0; i < n; ++i) scale = std::fmax(scale, std::fabs(d[u(i)]) + std::fabs(e[u(i)]));
    const double tolerance = kEpsilon * scale;
    int sweeps_left = kSweepsPerValue * n;
    int hi = n - 1;
    while (hi > 0) {
        if (std::fabs(e[u(hi - 1)]) <= tolerance) {
            e[u(hi - 1)] = 0.0;
            --hi;
            continue;
        }
        int lo = hi - 1;
        while (lo > 0 && std::fabs(e[u(lo - 1)]) > tolerance) --lo;
        if (--sweeps_left < 0) return false;
        qr_sweep(n, d, e, q, lo, hi);
    }
    return true;
}

// Selection sort into ascending order, moving the columns of q along.
void sort_ascending(int n, std::vector<double>& d, std::vector<double>& q) {
    for (int i = 0; i + 1 < n; ++i) {
        int smallest = i;
        for (int j = i + 1; j < n; ++j)
            if (d[static_cast<std::size_t>(j)] < d[static_cast<std::size_t>(smallest)]) smallest = j;
        if (smallest == i) continue;
        std::swap(d[static_cast<std::size_t>(i)], d[static_cast<std::size_t>(smallest)]);
        for (int r = 0; r < n; ++r)
            std::swap(q[static_cast<std::size_t>(r * n + i)], q[static_cast<std::size_t>(r * n + smallest)]);
    }
}

}  // namespace

double SafeHypot(double a, double b) {
    const double fa = std::fabs(a);
    const double fb = std::fabs(b);
    if (fb < fa) {
        const double t = b / a;
        return fa * std::sqrt(1.0 + t * t);
    }
    if (b == 0.0) return 0.0;
    const double t = a / b;
    return fb * std::sqrt(1.0 + t * t);
}

bool SymmetricEigen(int n, const std::vector<double>& sym, std::vector<double>& values,
                    std::vector<double>& vectors, EigenWork& work) {
    const auto size = static_cast<std::size_t>(n);
    if (work.v.size() < size) {
        work.v.resize(size);
        work.p.resize(size);
        work.e.resize(size);
    }
    // The full matrix is built from the lower triangle.
    std::vector<double>& A = work.full;
    A.resize(size * size);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j <= i; ++j) {
            const double a = sym[static_cast<std::size_t>(i * n + j)];
            if (!std::isfinite(a)) return false;
            A[static_cast<std::size_t>(i * n + j)] = A[static_cast<std::size_t>(j * n + i)] = a;
        }
    }
    tridiagonalise(n, A, vectors, values, work);
    if (!diagonalise(n, values, work.e, vectors)) return false;
    sort_ascending(n, values, vectors);
    return true;
}

}  // namespace toolbox
