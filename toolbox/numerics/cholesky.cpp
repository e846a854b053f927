// Cholesky factorisation and its two-pass solver; called by the upgrade steps
// of estimation and regularisation.
#include "toolbox/numerics/cholesky.h"

#include <cmath>

#include "toolbox/numerics/numerical_error.h"

// Input is taken from the diagonal and upper triangle only. Each row starts with j = i, because
// p[i] must be set before the entries below it are divided by it. For rows (4, 2) and (2, 5): p[1]
// = 2, A[2][1] = 1, p[2] = sqrt(5 - 1) = 2.
void choldc(DoubleMatrix& A, int n, DoubleVector& p) {
    for (int i = 1; i <= n; ++i) {
        for (int j = i; j <= n; ++j) {
            double sum = A[i][j];
            for (int k = i - 1; k >= 1; --k) sum -= A[i][k] * A[j][k];
            if (i == j) {
                if (sum <= 0.0) numerical_error("choldc failed");
                p[i] = std::sqrt(sum);
            } else {
                A[j][i] = sum / p[i];
            }
        }
    }
}

void cholesky_solve(const DoubleMatrix& A, int n, const DoubleVector& p, const DoubleVector& b, DoubleVector& x) {
    // Forward pass for L z = b, with z held in x; the backward pass then turns x into the solution
    // in place. With p = (2, 2) and A[2][1] = 1, b = (8, 8) becomes (4, 2) and then (1.5, 1).
    for (int i = 1; i <= n; ++i) {
        double sum = b[i];
        for (int k = i - 1; k >= 1; --k) sum -= A[i][k] * x[k];
        x[i] = sum / p[i];
    }
    for (int i = n; i >= 1; --i) {
        double sum = x[i];
        for (int k = i + 1; k <= n; ++k) sum -= A[k][i] * x[k];
        x[i] = sum / p[i];
    }
}
