// Crout LU decomposition with implicit row scaling and partial pivoting, its
// solver and the routines built on it (inversion for the covariance matrix,
// multi-column solves for the three-point derivatives).
#include "toolbox/numerics/lu.h"

#include <cmath>

namespace {

// Stands in for a pivot of exactly zero, so the divisions by the diagonal stay defined. A singular
// matrix without a zero row is therefore not flagged; its solutions come out very large instead.
constexpr double kTinyPivot = 1.0e-20;

// Scale of each row (1 / its largest absolute element); false on a zero row.
bool row_scales(const DoubleMatrix& A, int n, DoubleVector& scale) {
    // The scales only weigh the pivot choice; the matrix itself is not scaled. Rows (2, 100) and
    // (1, 1) get scales 0.01 and 1, so their merits in column 1 are 0.02 and 1, and the second row
    // becomes the pivot although 2 is larger than 1.
    for (int i = 1; i <= n; ++i) {
        double largest = 0.0;
        for (int j = 1; j <= n; ++j) {
            const double a = std::fabs(A[i][j]);
            if (a > largest) largest = a;
        }
        if (largest == 0.0) return false;
        scale[i] = 1.0 / largest;
    }
    return true;
}

// Reduces column j below and on the diagonal and returns the pivot row.
int reduce_column_below(DoubleMatrix& A, int n, int j, const DoubleVector& scale) {
    double best = 0.0;
    int pivot = j;
    for (int i = j; i <= n; ++i) {
        double sum = A[i][j];
        // Reads A[k][j] for k < j, so the part of column j above the diagonal must already be
        // reduced by ludcmp.
        for (int k = 1; k < j; ++k) sum -= A[i][k] * A[k][j];
        A[i][j] = sum;
        const double merit = scale[i] * std::fabs(sum);
        // On equal merits the lower row wins, so a column that is zero from the diagonal down
        // picks row n.
        if (merit >= best) {
            best = merit;
            pivot = i;
        }
    }
    return pivot;
}

void swap_rows(DoubleMatrix& A, int n, int r1, int r2) {
    for (int k = 1; k <= n; ++k) {
        const double t = A[r1][k];
        A[r1][k] = A[r2][k];
        A[r2][k] = t;
    }
}

// Solves column `col` of B into column `col` of X with the factors of A.
void solve_column(const DoubleMatrix& A, int n, const IntVector& indx, const DoubleMatrix& B, int col,
                  DoubleMatrix& X, DoubleVector& work) {
    // lu_back_substitute overwrites its right side, hence the copy. Column col of B is read in
    // full before X is written, so X may be the same matrix as B.
    for (int i = 1; i <= n; ++i) work[i] = B[i][col];
    lu_back_substitute(A, n, indx, work);
    for (int i = 1; i <= n; ++i) X[i][col] = work[i];
}

}  // namespace

void ludcmp(DoubleMatrix& A, int n, IntVector& indx, double& d, int& flag) {
    d = 1.0;
    DoubleVector scale = dvector(1, n);
    if (!row_scales(A, n, scale)) {
        flag = 1;
        return;
    }
    for (int j = 1; j <= n; ++j) {
        // Rows go downwards because each sum uses the reduced elements above it in the same
        // column. Nothing is divided here: the lower factor has an implied diagonal of ones, and
        // the stored diagonal belongs to the upper factor.
        for (int i = 1; i < j; ++i) {
            double sum = A[i][j];
            for (int k = 1; k < i; ++k) sum -= A[i][k] * A[k][j];
            A[i][j] = sum;
        }
        const int pivot = reduce_column_below(A, n, j, scale);
        if (pivot != j) {
            // Whole rows are exchanged, including the multipliers already stored on the left, so
            // these stay with their rows.
            swap_rows(A, n, pivot, j);
            d = -d;
            // The old row j now sits at row pivot and takes its scale along. scale[j] needs no
            // update, as later columns look only at rows below j.
            scale[pivot] = scale[j];
        }
        indx[j] = pivot;
        if (A[j][j] == 0.0) A[j][j] = kTinyPivot;
        if (j != n) {
            const double inverse = 1.0 / A[j][j];
            for (int i = j + 1; i <= n; ++i) A[i][j] *= inverse;
        }
    }
}

void lu_back_substitute(const DoubleMatrix& A, int n, const IntVector& indx, DoubleVector& b) {
    int first_nonzero = 0;
    for (int i = 1; i <= n; ++i) {
        const int row = indx[i];
        // Replays the row swaps in the order ludcmp made them, one per step. b[row] must be saved
        // before b[i] is moved into its place.
        double sum = b[row];
        b[row] = b[i];
        // Leading zeros of the right side add nothing to the sums and are skipped. This shortens
        // the solves for unit columns in dminvert_flag.
        if (first_nonzero != 0) {
            for (int j = first_nonzero; j < i; ++j) sum -= A[i][j] * b[j];
        } else if (sum != 0.0) {
            first_nonzero = i;
        }
        b[i] = sum;
    }
    // Runs upwards, since row i needs the finished unknowns i + 1 to n.
    for (int i = n; i >= 1; --i) {
        double sum = b[i];
        for (int j = i + 1; j <= n; ++j) sum -= A[i][j] * b[j];
        b[i] = sum / A[i][i];
    }
}

void improve_lu_solution(const DoubleMatrix& A, const DoubleMatrix& A_lu, int n, const IntVector& indx,
                         const DoubleVector& b, DoubleVector& x) {
    DoubleVector r = dvector(1, n);
    for (int i = 1; i <= n; ++i) {
        // The residual is A x - b, so the correction solved from it is subtracted. A must be the
        // unfactored matrix here, not the one ludcmp has overwritten.
        double sum = -b[i];
        for (int j = 1; j <= n; ++j) sum += A[i][j] * x[j];
        r[i] = sum;
    }
    lu_back_substitute(A_lu, n, indx, r);
    for (int i = 1; i <= n; ++i) x[i] -= r[i];
}

void dminvert_flag(DoubleMatrix& A, int n, DoubleMatrix& Ainv, int& flag) {
    IntVector indx = ivector(1, n);
    double d = 1.0;
    // ludcmp sets its flag but does not clear it, so the test needs a local that starts at 0.
    int singular = 0;
    ludcmp(A, n, indx, d, singular);
    if (singular != 0) {
        flag = 1;
        return;
    }
    DoubleVector column = dvector(1, n);
    // Solving for column j of the identity gives column j of the inverse. The factors in A are
    // read again for each column, so Ainv must be a separate matrix.
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i <= n; ++i) column[i] = 0.0;
        column[j] = 1.0;
        lu_back_substitute(A, n, indx, column);
        for (int i = 1; i <= n; ++i) Ainv[i][j] = column[i];
    }
}

void dminvert(DoubleMatrix& A, int n, DoubleMatrix& Ainv) {
    int flag = 0;
    dminvert_flag(A, n, Ainv, flag);
}

void dmsolve_flag(DoubleMatrix& A, int n, const DoubleMatrix& B, int k, DoubleMatrix& X, int& flag) {
    IntVector indx = ivector(1, n);
    double d = 1.0;
    int singular = 0;
    ludcmp(A, n, indx, d, singular);
    if (singular != 0) {
        flag = 1;
        return;
    }
    DoubleVector work = dvector(1, n);
    for (int col = 1; col <= k; ++col) solve_column(A, n, indx, B, col, X, work);
}

void dmsolve(DoubleMatrix& A, int n, const DoubleMatrix& B, int k, DoubleMatrix& X) {
    int flag = 0;
    dmsolve_flag(A, n, B, k, X, flag);
}
