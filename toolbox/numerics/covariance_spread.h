// Spreads the covariance matrix of the free parameters over the full set.
#pragma once

#include "toolbox/numerics/arrays.h"

// covar (ma x ma) holds the mfit x mfit covariance of the free parameters in its
// leading block; ia[j] != 0 marks parameter j free. Afterwards each free
// parameter's entries sit at its own row and column; fixed ones are zero.
void spread_covariance(DoubleMatrix& covar, int ma, const IntVector& ia, int mfit);
