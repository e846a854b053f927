// Parameter statistics at the end of an estimation or regularisation run:
// covariance, correlation and the two-sided 95 percent Student t value.
// Called by the drivers and the results writer.
#pragma once

#include "toolbox/estimation/control_record.h"
#include "toolbox/numerics/arrays.h"

namespace toolbox {

// The state of the statistics, passed as the drivers' "singular flag".
constexpr int statistics_ok = 0;
constexpr int statistics_singular = 1;    // the normal matrix cannot be inverted
constexpr int statistics_no_freedom = 2;  // no more weighted rows than adjustable parameters

// Observations and prior equations of positive weight, less NADJ.
int DegreesOfFreedom(const ControlRecord& record);

// K = phi / nu (J^T Q J)^-1 over the rows the mode uses (observations, plus
// the prior rows in estimation mode). Sets `singular` to statistics_singular
// when a row of the normal matrix is zero, to statistics_no_freedom (leaving
// K alone) when nu is not positive.
ErrorFlag CovarianceMatrix(const DoubleMatrix& J, const DoubleVector& Q, double phi, DoubleMatrix& K,
                           ControlRecord& record, int& singular);
// The same with N = Jo^T Qo Jo + mu^2 X^T Qp X.
ErrorFlag CovarianceMatrixReg(const DoubleMatrix& J, const DoubleVector& Q, const DoubleMatrix& X,
                              const DoubleVector& Qp, double phi, DoubleMatrix& K, ControlRecord& record,
                              int& singular);
// R_ij = K_ij / sqrt(K_ii K_jj).
ErrorFlag CorrelationMatrix(const DoubleMatrix& K, DoubleMatrix& R, const ControlRecord& record);
// The two-sided 95 percent point for d degrees of freedom (published values
// for 1..30, 40, 60, 120 and 9,999,999, linear between them); t is left
// unchanged for d below 1 or above 9,999,999.
ErrorFlag StudentT95(int d, double& t);

}  // namespace toolbox
