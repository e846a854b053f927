// Gauss-Jordan elimination with full pivoting.
#pragma once

#include "toolbox/numerics/arrays.h"

// A (n x n) is replaced by its inverse and B (n x m) by the solutions of A X = B.
// A singular matrix throws NumericalError ("gaussj: Singular Matrix").
void gaussj(DoubleMatrix& A, int n, DoubleMatrix& B, int m);
