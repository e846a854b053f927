// Dense LU factorisation with implicit partial pivoting and the matching
// solve, for the superjunction system of the pipe network. 1-based.
#pragma once

#include <vector>

namespace zorva {

struct lu_system {
    int m = 0;
    std::vector<double> a;      // (m + 1) x (m + 1), row-major, row and column 0 unused
    std::vector<int> perm;      // row exchanged with at each step
    std::vector<double> scale;  // 1 / largest element of each row
    std::vector<double> rhs;    // right-hand side, then the solution
    // Profile of the matrix: below row_start[i] row i holds zeros, above
    // col_start[j] column j does; ludcmp skips those products.
    std::vector<int> row_start, col_start;
    int parity = 1;

    // Sizes for an m x m system; keeps the storage when it is large enough.
    void resize(int size);
    double& at(int i, int j) { return a[static_cast<std::size_t>(i * (m + 1) + j)]; }
};

// Factors `a` in place; -1 (with the error lines) when a row is all zero.
int ludcmp(lu_system& s);
// Solves with the factors of ludcmp; the solution replaces `rhs`.
void lu_back_substitute(lu_system& s);

}  // namespace zorva
