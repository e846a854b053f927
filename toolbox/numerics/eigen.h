// Eigen decomposition of a symmetric matrix by cyclic Jacobi rotations and the
// descending sort of its eigenpairs; used by the parameter statistics.
#pragma once

#include "toolbox/numerics/arrays.h"

// d gets the eigenvalues, V the eigenvectors by column, nrot the rotations
// made. The upper triangle of A is destroyed. More than 50 sweeps end the
// program ("Too many iterations in routine jacobi").
void jacobi(DoubleMatrix& A, int n, DoubleVector& d, DoubleMatrix& V, int& nrot);
// Orders d descending (the last of equal values is taken first), moving the
// columns of V along.
void sort_eigenpairs(DoubleVector& d, DoubleMatrix& V, int n);
