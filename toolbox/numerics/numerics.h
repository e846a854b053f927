// All of the toolbox's dense numerical routines in one include.
#pragma once

#include "toolbox/numerics/arrays.h"
#include "toolbox/numerics/cholesky.h"
#include "toolbox/numerics/covariance_spread.h"
#include "toolbox/numerics/eigen.h"
#include "toolbox/numerics/gauss_jordan.h"
#include "toolbox/numerics/index_sort.h"
#include "toolbox/numerics/lu.h"
#include "toolbox/numerics/matrix_ops.h"
#include "toolbox/numerics/numerical_error.h"
#include "toolbox/numerics/svd.h"
