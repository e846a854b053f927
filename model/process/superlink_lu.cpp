// Crout LU factorisation with rows scaled by their largest element and the
// pivot chosen by the largest scaled value.
#include "model/process/superlink_lu.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/print_format.h"

namespace zorva {

namespace {

constexpr double tiny_pivot = 1e-20;

int singular_row() {
    rt::fprint(stderr, "Numerical Recipes run-time error...\n");
    rt::fprint(stderr, "Singular matrix in routine ludcmp\n");
    rt::fprint(stderr, "...now exiting to system...\n");
    return -1;
}

}  // namespace

void lu_system::resize(int size) {
    m = size;
    const auto n = static_cast<std::size_t>(size + 1);
    a.assign(n * n, 0.0);
    perm.assign(n, 0);
    scale.assign(n, 0.0);
    rhs.assign(n, 0.0);
}

int ludcmp(lu_system& s) {
    const int m = s.m;
    s.parity = 1;
    for (int i = 1; i <= m; ++i) {
        double big = 0.0;
        for (int j = 1; j <= m; ++j) big = std::max(big, std::fabs(s.at(i, j)));
        if (big == 0.0) return singular_row();
        s.scale[static_cast<std::size_t>(i)] = 1.0 / big;
    }
    for (int j = 1; j <= m; ++j) {
        for (int i = 1; i < j; ++i) {
            double sum = s.at(i, j);
            for (int k = 1; k < i; ++k) sum -= s.at(i, k) * s.at(k, j);
            s.at(i, j) = sum;
        }
        double big = 0.0;
        int imax = j;
        for (int i = j; i <= m; ++i) {
            double sum = s.at(i, j);
            for (int k = 1; k < j; ++k) sum -= s.at(i, k) * s.at(k, j);
            s.at(i, j) = sum;
            const double scaled = s.scale[static_cast<std::size_t>(i)] * std::fabs(sum);
            if (scaled >= big) {
                big = scaled;
                imax = i;
            }
        }
        if (imax != j) {
            for (int k = 1; k <= m; ++k) std::swap(s.at(imax, k), s.at(j, k));
            s.parity = -s.parity;
            s.scale[static_cast<std::size_t>(imax)] = s.scale[static_cast<std::size_t>(j)];
        }
        s.perm[static_cast<std::size_t>(j)] = imax;
        if (s.at(j, j) == 0.0) s.at(j, j) = tiny_pivot;
        if (j != m) {
            const double inv = 1.0 / s.at(j, j);
            for (int i = j + 1; i <= m; ++i) s.at(i, j) *= inv;
        }
    }
    return 0;
}

void lu_back_substitute(lu_system& s) {
    const int m = s.m;
    auto& b = s.rhs;
    int first = 0;
    for (int i = 1; i <= m; ++i) {
        const auto ip = static_cast<std::size_t>(s.perm[static_cast<std::size_t>(i)]);
        double sum = b[ip];
        b[ip] = b[static_cast<std::size_t>(i)];
        if (first) {
            for (int j = first; j < i; ++j) sum -= s.at(i, j) * b[static_cast<std::size_t>(j)];
        } else if (sum != 0.0) {
            first = i;
        }
        b[static_cast<std::size_t>(i)] = sum;
    }
    for (int i = m; i >= 1; --i) {
        double sum = b[static_cast<std::size_t>(i)];
        for (int j = i + 1; j <= m; ++j) sum -= s.at(i, j) * b[static_cast<std::size_t>(j)];
        b[static_cast<std::size_t>(i)] = sum / s.at(i, i);
    }
}

}  // namespace zorva
