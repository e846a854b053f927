// The upgrade vector of one lambda: the Marquardt-damped normal equations over
// all adjustable parameters or a subset of them (estimation: scaled, damped by
// lambda times the squared scaling and stretched to its optimum length;
// regularisation: damped by lambda times the identity, not stretched), and the
// steepest-descent direction that the bounded application tests. Called by the
// drivers and by the bounded application.
#pragma once

#include "toolbox/estimation/upgrade_system.h"

namespace toolbox {

// u[1..NADJ] over all adjustable parameters.
ErrorFlag UpgradeVector(const UpgradeSystem& sys, ControlRecord& record, DoubleVector& u);
// Scales u by the length that minimises the linearised objective along it.
ErrorFlag OptimumUpgradeLength(const UpgradeSystem& sys, ControlRecord& record, DoubleVector& u);
// Regularisation layout: (N + lambda I) u = b. (UpgradeVector solves the
// system of whichever layout it is given.)
ErrorFlag UpgradeVectorReg(const UpgradeSystem& sys, ControlRecord& record, DoubleVector& u);

// The reduced upgrade of either layout over cols[1..n] (the no-effect and the
// frozen re-solves of the bounded application): prior rows of the residual
// are formed from `prior_values` (X p of the full parameter set); the vector
// is length-scaled in estimation.
void ReducedUpgrade(const UpgradeSystem& sys, ControlRecord& record, const IntVector& cols, int n,
                    const DoubleVector& prior_values, DoubleVector& w);

// g[1..NADJ] = 2 J^T Q r (+ 2 mu^2 X^T Qp rp over the prior equations of
// declared groups in regularisation).
void GradientVector(const UpgradeSystem& sys, const ControlRecord& record, const DoubleVector& prior_values,
                    DoubleVector& g);

// cols[k] = k for k = 1..NADJ.
IntVector AllColumns(int n);

}  // namespace toolbox
