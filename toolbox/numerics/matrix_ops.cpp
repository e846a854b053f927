// Products, transposition, scaling, addition and printing of 1-based double
// matrices; called by the toolbox's upgrade step and statistics.
#include "toolbox/numerics/matrix_ops.h"

#include "common/print_format.h"
#include "toolbox/numerics/numerical_error.h"

void dmmult(const DoubleMatrix& A, int r, int c, const DoubleMatrix& B, int r2, int c2, DoubleMatrix& P) {
    // Only the inner sizes are compared. A 2 x 3 matrix times a 4 x 2 one throws with (3,4) in the
    // message.
    if (c != r2) throw NumericalError(rt::format("a_cols <> b_rows (%d,%d): dmmult\n", c, r2));
    for (int i = 1; i <= r; ++i) {
        for (int j = 1; j <= c2; ++j) {
            double sum = 0.0;
            for (int k = 1; k <= c; ++k) sum += A[i][k] * B[k][j];
            P[i][j] = sum;
        }
    }
}

// The length of x is taken from c. y must not be x, because y[1] is stored before row 2 reads
// x[1].
void dmvmult(const DoubleMatrix& A, int r, int c, const DoubleVector& x, int, DoubleVector& y) {
    for (int i = 1; i <= r; ++i) {
        double sum = 0.0;
        for (int k = 1; k <= c; ++k) sum += A[i][k] * x[k];
        y[i] = sum;
    }
}

void dmtranspose(const DoubleMatrix& A, int r, int c, DoubleMatrix& B) {
    // B must not be A: writing B[2][1] would destroy A[2][1] before it is read.
    for (int i = 1; i <= r; ++i)
        for (int j = 1; j <= c; ++j) B[j][i] = A[i][j];
}

void dmscale(const DoubleMatrix& A, int r, int c, double s, DoubleMatrix& B) {
    for (int i = 1; i <= r; ++i)
        for (int j = 1; j <= c; ++j) B[i][j] = s * A[i][j];
}

void dmadd(const DoubleMatrix& A, int r, int c, const DoubleMatrix& B, DoubleMatrix& P) {
    for (int i = 1; i <= r; ++i)
        for (int j = 1; j <= c; ++j) P[i][j] = A[i][j] + B[i][j];
}

void dvsub(const DoubleVector& a, int n, const DoubleVector& b, DoubleVector& c) {
    // Each element depends only on its own position, so c may be a or b.
    for (int i = 1; i <= n; ++i) c[i] = a[i] - b[i];
}

void dmprint(std::FILE* stream, const char* title, const DoubleMatrix& A, int r, int c, const char* format) {
    rt::fprint(stream, "* %s", title);
    rt::fprint(stream, "\nM %d %d", r, c);
    for (int i = 1; i <= r; ++i) {
        rt::fprint(stream, "%s", "\n");
        // No separator is added between elements, so the format must bring its own spacing.
        for (int j = 1; j <= c; ++j) rt::fprint(stream, format, A[i][j]);
    }
    rt::fprint(stream, "%s", "\n");
}
