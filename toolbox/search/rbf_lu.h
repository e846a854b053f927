// The LU decomposition of the surrogate's interpolation system, the
// generation step's hot loop: compiled for each instruction set of
// common/kernel_isa.h, the processor's widest taken once per process.
#pragma once

#include "common/kernel_isa.h"

namespace toolbox {

// LU decomposition in place, with implicit row scaling and partial pivoting,
// of the m x m matrix whose row i (0 .. m-1) holds its m elements from
// rows[i][0] on: the factors and row exchanges of ludcmp (the same pivots, a
// later row winning a tie, 1e-20 for a zero pivot) for lu_back_substitute.
// Rows are exchanged by their contents (the pointers stay). scale[0 .. m-1]
// is work storage; pivot[k] (0 .. m-1) is the 1-based row exchanged with
// row k + 1. Eliminates row by row, so that the inner loop runs over
// contiguous elements. Every set gives the same numbers.
void rbf_lu_decompose(double* const* rows, int m, double* scale, int* pivot);
using rbf_lu_fn = void(double* const* rows, int m, double* scale, int* pivot);
ZORVA_KERNEL_ENTRY(rbf_lu_fn rbf_lu_decompose)

// The kernel compiled for `isa`; null where that set was not built.
rbf_lu_fn* rbf_lu_decompose_for(zorva::kernel_isa isa);

}  // namespace toolbox
