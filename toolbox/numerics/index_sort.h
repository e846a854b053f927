// Index sort: ranks the CMA-ES candidates and the surrogate's archive.
#pragma once

#include "toolbox/numerics/arrays.h"

// indx[1..n] such that arr[indx[j]] ascends; arr is not moved.
void indexx(int n, const DoubleVector& arr, IntVector& indx);
