// Singular value decomposition of a double matrix and the solve through it.
#pragma once

#include "toolbox/numerics/arrays.h"

// A (m x n) = U diag(w) V^T: A is replaced by U (m x n), w gets the n singular
// values, V (n x n) the right singular vectors by column. Failure to converge
// throws NumericalError ("no convergence in 30 dsvdcmp iterations").
void dsvdcmp(DoubleMatrix& A, int m, int n, DoubleVector& w, DoubleMatrix& V);
// sqrt(a*a + b*b) without overflow or destructive underflow.
double svd_hypot(double a, double b);
// x = V diag(1/w) U^T b, terms with w_j = 0 left out.
void svd_back_substitute(const DoubleMatrix& U, const DoubleVector& w, const DoubleMatrix& V, int m, int n,
                         const DoubleVector& b, DoubleVector& x);
