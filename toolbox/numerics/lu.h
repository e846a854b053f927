// LU decomposition with implicit row scaling and partial pivoting, its solver,
// iterative improvement, and the inversion and multi-column solves built on it.
#pragma once

#include "toolbox/numerics/arrays.h"

// Factors A (n x n) in place; indx records the pivot rows, d is +1 or -1 by the
// parity of the row swaps. A row that is entirely zero sets flag to 1 and
// returns at once with A unchanged (flag is never cleared here). A zero pivot
// is replaced by 1e-20.
void ludcmp(DoubleMatrix& A, int n, IntVector& indx, double& d, int& flag);
// Solves A x = b in place in b with the factors of ludcmp.
void lu_back_substitute(const DoubleMatrix& A, int n, const IntVector& indx, DoubleVector& b);
// One pass of iterative improvement of x for A x = b, A_lu being A's factors.
void improve_lu_solution(const DoubleMatrix& A, const DoubleMatrix& A_lu, int n, const IntVector& indx,
                         const DoubleVector& b, DoubleVector& x);
// Ainv = inverse of A (A is factored in place). A zero row sets flag to 1 and
// leaves Ainv as it was; otherwise flag is left as the caller set it.
void dminvert_flag(DoubleMatrix& A, int n, DoubleMatrix& Ainv, int& flag);
// The same without reporting singularity.
void dminvert(DoubleMatrix& A, int n, DoubleMatrix& Ainv);
// X (n x k) solves A X = B (A factored in place); nothing is done when singular.
void dmsolve(DoubleMatrix& A, int n, const DoubleMatrix& B, int k, DoubleMatrix& X);
// The same, setting flag to 1 when singular.
void dmsolve_flag(DoubleMatrix& A, int n, const DoubleMatrix& B, int k, DoubleMatrix& X, int& flag);
