// Cholesky factorisation of a symmetric positive-definite matrix and its
// solver; used by the upgrade steps.
#pragma once

#include "toolbox/numerics/arrays.h"

// Leaves the factor L below the diagonal of A and its diagonal in p; the upper
// triangle stays. A non-positive pivot throws NumericalError ("choldc failed").
void choldc(DoubleMatrix& A, int n, DoubleVector& p);
// Solves L L^T x = b with the factor from choldc.
void cholesky_solve(const DoubleMatrix& A, int n, const DoubleVector& p, const DoubleVector& b, DoubleVector& x);
