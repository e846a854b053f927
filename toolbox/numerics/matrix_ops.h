// Products, transposition, scaling, addition and printing of 1-based double
// matrices and vectors; used by the upgrade step and the statistics.
#pragma once

#include <cstdio>

#include "toolbox/numerics/arrays.h"

// P = A B (r x c2). c != r2 throws NumericalError with the line
// "a_cols <> b_rows (c,r2): dmmult". Each element of P is stored
// as soon as it is complete: P may be A or B only when the other is diagonal.
void dmmult(const DoubleMatrix& A, int r, int c, const DoubleMatrix& B, int r2, int c2, DoubleMatrix& P);
// y = A x (length r); n is not used.
void dmvmult(const DoubleMatrix& A, int r, int c, const DoubleVector& x, int n, DoubleVector& y);
// B = A transposed (c x r).
void dmtranspose(const DoubleMatrix& A, int r, int c, DoubleMatrix& B);
// B = s A (B may be A).
void dmscale(const DoubleMatrix& A, int r, int c, double s, DoubleMatrix& B);
// P = A + B (P may be A or B).
void dmadd(const DoubleMatrix& A, int r, int c, const DoubleMatrix& B, DoubleMatrix& P);
// c = a - b over 1..n.
void dvsub(const DoubleVector& a, int n, const DoubleVector& b, DoubleVector& c);
// "* title", "\nM r c", each row on a new line with every element in `format`
// (a format for one double, given by the calling code), then a newline.
void dmprint(std::FILE* stream, const char* title, const DoubleMatrix& A, int r, int c, const char* format);
