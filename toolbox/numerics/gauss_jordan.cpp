// Gauss-Jordan elimination with full pivoting, inverting in place.
// Kept for completeness of the numerical family; no toolbox mode calls it.
#include "toolbox/numerics/gauss_jordan.h"

#include <cmath>

#include "toolbox/numerics/numerical_error.h"

namespace {

struct Pivot {
    int row;
    int col;
};

// Largest element among the rows and columns not yet used as pivots.
Pivot find_pivot(const DoubleMatrix& A, int n, const IntVector& used) {
    double largest = 0.0;
    Pivot best{0, 0};
    for (int r = 1; r <= n; ++r) {
        if (used[r] != 0) continue;
        for (int c = 1; c <= n; ++c) {
            if (used[c] != 0) continue;
            const double a = std::fabs(A[r][c]);
            if (a > largest) {
                largest = a;
                best = Pivot{r, c};
            }
        }
    }
    if (largest == 0.0) numerical_error("gaussj: Singular Matrix");
    return best;
}

void swap_matrix_rows(DoubleMatrix& M, int cols, int r1, int r2) {
    for (int k = 1; k <= cols; ++k) {
        const double t = M[r1][k];
        M[r1][k] = M[r2][k];
        M[r2][k] = t;
    }
}

// Scales the pivot row and clears the pivot column from every other row.
void eliminate(DoubleMatrix& A, int n, DoubleMatrix& B, int m, int p) {
    const double inverse = 1.0 / A[p][p];
    A[p][p] = 1.0;
    for (int k = 1; k <= n; ++k) A[p][k] *= inverse;
    for (int k = 1; k <= m; ++k) B[p][k] *= inverse;
    for (int r = 1; r <= n; ++r) {
        if (r == p) continue;
        const double factor = A[r][p];
        A[r][p] = 0.0;
        for (int k = 1; k <= n; ++k) A[r][k] -= A[p][k] * factor;
        for (int k = 1; k <= m; ++k) B[r][k] -= B[p][k] * factor;
    }
}

}  // namespace

void gaussj(DoubleMatrix& A, int n, DoubleMatrix& B, int m) {
    IntVector used = ivector(1, n);
    IntVector from_row = ivector(1, n);
    IntVector to_col = ivector(1, n);
    for (int step = 1; step <= n; ++step) {
        const Pivot p = find_pivot(A, n, used);
        used[p.col] = 1;
        if (p.row != p.col) {
            swap_matrix_rows(A, n, p.row, p.col);
            swap_matrix_rows(B, m, p.row, p.col);
        }
        from_row[step] = p.row;
        to_col[step] = p.col;
        eliminate(A, n, B, m, p.col);
    }
    // The row swaps become column swaps of the inverse, undone in reverse order.
    for (int step = n; step >= 1; --step) {
        if (from_row[step] == to_col[step]) continue;
        for (int r = 1; r <= n; ++r) {
            const double t = A[r][from_row[step]];
            A[r][from_row[step]] = A[r][to_col[step]];
            A[r][to_col[step]] = t;
        }
    }
}
