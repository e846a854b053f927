// Tridiagonal solver on 1-based arrays, shared by the groundwater line
// solver and the Richards soil column.
#pragma once

namespace zorva {

// Solves rows 1..n of a[i] x[i-1] + b[i] x[i] + c[i] x[i+1] = r[i] by
// elimination without pivoting; the solution replaces r and b is overwritten.
void tridiag_solve(int n, double* b, const double* c, const double* a, double* r);

}  // namespace zorva
