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
    row_start.assign(n, 1);
    col_start.assign(n, 1);
}

namespace {

// First non-zero column of every row and first non-zero row of every column.
void find_profile(lu_system& s) {
    const int m = s.m;
    for (int j = 1; j <= m; ++j) s.col_start[static_cast<std::size_t>(j)] = j;
    for (int i = 1; i <= m; ++i) {
        int first = i;
        for (int j = 1; j <= m; ++j) {
            if (s.at(i, j) == 0.0) continue;
            first = std::min(first, j);
            int& top = s.col_start[static_cast<std::size_t>(j)];
            top = std::min(top, i);
        }
        s.row_start[static_cast<std::size_t>(i)] = first;
    }
}

// Exchanges rows j and r; row j may now reach columns above their profile.
void swap_rows(lu_system& s, int j, int r) {
    const int m = s.m;
    for (int k = 1; k <= m; ++k) std::swap(s.at(r, k), s.at(j, k));
    std::swap(s.row_start[static_cast<std::size_t>(r)], s.row_start[static_cast<std::size_t>(j)]);
    for (int k = j + 1; k <= m; ++k) {
        int& top = s.col_start[static_cast<std::size_t>(k)];
        if (s.at(j, k) != 0.0) top = std::min(top, j);
    }
}

}  // namespace

// Products with an element outside the profile are zero, and elimination
// keeps zeros outside it (a row exchange moves a row's profile with it), so
// the sums run over the profile only and the factors are those of the full
// elimination.
int ludcmp(lu_system& s) {
    const int m = s.m;
    s.parity = 1;
    for (int i = 1; i <= m; ++i) {
        double big = 0.0;
        for (int j = 1; j <= m; ++j) big = std::max(big, std::fabs(s.at(i, j)));
        if (big == 0.0) return singular_row();
        s.scale[static_cast<std::size_t>(i)] = 1.0 / big;
    }
    find_profile(s);
    const int* row_start = s.row_start.data();
    for (int j = 1; j <= m; ++j) {
        const int top = s.col_start[static_cast<std::size_t>(j)];
        for (int i = top; i < j; ++i) {
            double sum = s.at(i, j);
            for (int k = std::max(row_start[i], top); k < i; ++k) sum -= s.at(i, k) * s.at(k, j);
            s.at(i, j) = sum;
        }
        double big = 0.0;
        int imax = j;
        for (int i = j; i <= m; ++i) {
            double sum = s.at(i, j);
            for (int k = std::max(row_start[i], top); k < j; ++k) sum -= s.at(i, k) * s.at(k, j);
            s.at(i, j) = sum;
            const double scaled = s.scale[static_cast<std::size_t>(i)] * std::fabs(sum);
            if (scaled >= big) {
                big = scaled;
                imax = i;
            }
        }
        if (imax != j) {
            swap_rows(s, j, imax);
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
