// Perturbed parameter values of the finite-difference Jacobian: the forward
// trial value and the two points of a three-point difference, in the stored
// space of the parameter. Called by CalculateJacobian.
#pragma once

#include "toolbox/estimation/control_record.h"

namespace toolbox {

// The value at a relative offset f (0.01, -0.02, ...) from the parameter's
// PARVAL: v + f|v| (f itself when v is 0), or for a "log" parameter the
// logarithm of n + f n with n its natural value. A "log" parameter of very
// small natural value takes the same relative steps, so a trial never leaves
// the neighbourhood of its bounds.
double OffsetValue(const Parameter& p, double f);

// Forward trial value. Returns false when no value different from PARVAL can
// be found on either side within the bounds.
bool ForwardTrialValue(const Parameter& p, double& t);

// The two points of a three-point difference (t1 to PARVALTRIAL, t2 to
// PARVALSECOND). Returns false when they are not distinct from each other and
// from PARVAL.
bool ThreePointValues(const Parameter& p, double& t1, double& t2);

}  // namespace toolbox
