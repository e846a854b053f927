// Tridiagonal solver on 1-based arrays. The groundwater line relaxation and
// the Richards soil-column solver run the same elimination fused with the
// assembly of their rows (the Richards solver with the same arithmetic, so
// its heads are those this routine gives).
#pragma once

namespace zorva {

// Solves rows 1..n of a tridiagonal system by elimination without pivoting:
// row i reads a[i] x[i-1] + b[i] x[i] + c[i] x[i+1] = r[i]. The solution
// replaces r; b is overwritten. A zero pivot is not tested.
void tridiag_solve(int n, double* b, const double* c, const double* a, double* r);

}  // namespace zorva
