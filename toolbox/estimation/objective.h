// The objective function phi: weighted squared residuals per observation
// group, plus prior-information or regularisation terms. Called by the drivers
// and by the global search.
#pragma once

#include "toolbox/estimation/control_record.h"
#include "toolbox/numerics/arrays.h"

namespace toolbox {

// mode 0: SIMVAL, mode 1: SIMTRIAL (another mode adds nothing).
ErrorFlag CalculateMeasurementPhi(ControlRecord& record, int mode, double& phi);
// X: NPRIOR x NADJ prior matrix; `list` the adjustable list.
ErrorFlag CalculatePriorPhi(ControlRecord& record, const DoubleMatrix& X, const IntVector& list, double& phi);
// phi = the sum of the unweighted prior terms; each group's GROUPPHI keeps
// what the measurement function left in it and gains its prior terms
// multiplied by the squared weight factor.
ErrorFlag CalculateRegularisationPhi(ControlRecord& record, const DoubleMatrix& X, const IntVector& list,
                                     double& phi);

}  // namespace toolbox
