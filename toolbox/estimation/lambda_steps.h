// The Marquardt lambda sequence of one iteration and the rank-one (Broyden)
// update of the Jacobian after a trial run. Called by the drivers.
#pragma once

#include "toolbox/estimation/control_record.h"
#include "toolbox/numerics/arrays.h"

namespace toolbox {

// Sets the next RLAMBDA1 from the lambda just tried. lambda0: the lambda the
// iteration began with; previous: the lambda tried before (in-out); reversal
// set once the search turns to lambdas above lambda0; phi: the objective of
// the lambda just tried; history[1..k]: the objective of each lambda tried.
ErrorFlag NextLambda(double lambda0, double& previous, int& reversal, double phi, const DoubleVector& history, int k,
                     ControlRecord& record);

// J += y dp^T / (dp^T dp) with dp = PARVAL - PARVALPREV over the adjustable
// parameters and y the change of the simulated values (and, in the estimation
// layout, of the prior values X p) that J dp does not explain. Nothing is done
// when the parameters did not move.
ErrorFlag BroydenUpdate(ControlRecord& record, DoubleMatrix& J, const DoubleMatrix& X, const IntVector& list);
// The same over the observation rows of the regularisation layout.
ErrorFlag BroydenUpdateReg(ControlRecord& record, DoubleMatrix& J, const IntVector& list);

}  // namespace toolbox
