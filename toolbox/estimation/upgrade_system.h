// The linear system behind one Gauss-Levenberg-Marquardt upgrade, in either
// layout: estimation (the prior-information equations are extra rows of J,
// weighted like observations) or regularisation (J holds the observations
// only; the prior equations stand apart in X, weighted by the weight factor
// squared). Weight matrices are diagonal and held as their diagonals. Used by
// the upgrade steps, the statistics and the drivers.
#pragma once

#include "toolbox/estimation/control_record.h"
#include "toolbox/numerics/arrays.h"

namespace toolbox {

struct UpgradeSystem {
    const DoubleMatrix& J;  // rows x NADJ; columns in adjustable-list order
    int rows;               // NOBS + NPRIOR (estimation) or NOBS (regularisation)
    const DoubleVector& Q;  // squared weights of J's rows
    const DoubleMatrix& X;  // NPRIOR x NADJ prior coefficients (empty when NPRIOR is 0)
    const DoubleVector& Qp; // squared weights of the prior equations
    bool regularisation;
    const DoubleMatrix& N;  // the normal matrix of all NADJ columns (FormNormalMatrix)
};

// Rows of J in each layout.
int JacobianRows(const ControlRecord& record, bool regularisation);

// Q and Qp from the observation and prior-information weights (Q includes the
// prior rows in the estimation layout).
void FillWeights(const ControlRecord& record, bool regularisation, DoubleVector& Q, DoubleVector& Qp);

// N = J^T Q J, plus mu^2 X^T Qp X in the regularisation layout (mu the weight
// factor). Symmetric; each entry sums its rows in order.
void FormNormalMatrix(const ControlRecord& record, const DoubleMatrix& J, int rows, const DoubleVector& Q,
                      const DoubleMatrix& X, const DoubleVector& Qp, bool regularisation, DoubleMatrix& N);

// y = X p with p the adjustable parameters' PARVAL in list order.
void PriorValues(const ControlRecord& record, const DoubleMatrix& X, const IntVector& list, DoubleVector& y);

// The weighted right-hand side over the columns cols[1..n]:
// b_a = sum_i Q_i J_i,ca r_i + c sum_k Qp_k X_k,ca rp_k, with r_i = OBSVAL -
// SIMVAL for observations, PIVAL - prior_values for prior rows (estimation),
// rp_k = PIVAL_k - prior_values_k and c = mu^2 (regularisation).
// With `declared_only`, a prior equation enters the X part only when its group
// is one of the observation groups.
void WeightedResidualProduct(const ControlRecord& record, const UpgradeSystem& sys, const IntVector& cols, int n,
                             const DoubleVector& prior_values, DoubleVector& b, bool declared_only = false);

// Residual of row i of J: OBSVAL - SIMVAL, or PIVAL - prior value for a prior row.
double RowResidual(const ControlRecord& record, int i, const DoubleVector& prior_values);

}  // namespace toolbox
