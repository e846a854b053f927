// Composite sensitivities of the adjustable parameters and the screening of
// parameters without effect on the weighted observations. Called by the
// drivers once per iteration and by the sensitivity-file writer.
#pragma once

#include <cstdio>
#include <string>

#include "toolbox/estimation/control_record.h"
#include "toolbox/numerics/arrays.h"

namespace toolbox {

bool IsRegularisationMode(const std::string& mode);

// sqrt(S) / n over the rows of positive weight (of `group` only, when given):
// S sums (w J_ik)^2 over the observations, and over the prior equations
// (w J_NOBS+e,k)^2 in estimation mode or (w X_ek mu)^2 in regularisation mode.
// n receives the count of rows summed; with none the sensitivity is 0.
double CompositeSensitivity(const ControlRecord& record, const DoubleMatrix& J, const DoubleMatrix& X, int k,
                            const std::string* group, int& n);

// Sets COMPSENS of each adjustable parameter; one below 1e-8 (or without any
// weighted row) gets NOEFFECT, counts into NNOEFFECT and is reported on the
// console and in the run record.
ErrorFlag ReportInsensitiveParameters(ControlRecord& record, const DoubleMatrix& J, const DoubleMatrix& X,
                                      const IntVector& list, std::FILE* rec);

}  // namespace toolbox
