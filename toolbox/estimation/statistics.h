// Parameter statistics at the end of an estimation or regularisation run:
// covariance, correlation and the two-sided 95 percent Student t value.
// Called by the drivers and the results writer.
#pragma once

#include <string>
#include <vector>

#include "toolbox/estimation/control_record.h"
#include "toolbox/numerics/arrays.h"

namespace toolbox {

// The state of the statistics, passed as the drivers' "singular flag".
constexpr int statistics_ok = 0;
constexpr int statistics_singular = 1;    // the normal matrix cannot be inverted
constexpr int statistics_no_freedom = 2;  // no more weighted rows than adjustable parameters
// The normal matrix is singular or not positive definite: some parameters
// cannot be told apart (or have no effect).
constexpr int statistics_not_positive_definite = 3;

// Observations and prior equations of positive weight, less NADJ.
int DegreesOfFreedom(const ControlRecord& record);

// K = phi / nu (J^T Q J)^-1 over the rows the mode uses (observations, plus
// the prior rows in estimation mode). Sets `singular` to statistics_no_freedom
// (leaving K alone) when nu is not positive, to
// statistics_not_positive_definite when the normal matrix is singular or not
// positive definite (`dependent`, when given, then names the parameters that
// cannot be told apart), and to statistics_singular when a row of it is zero.
ErrorFlag CovarianceMatrix(const DoubleMatrix& J, const DoubleVector& Q, double phi, DoubleMatrix& K,
                           ControlRecord& record, int& singular, std::string* dependent = nullptr);
// The same with N = Jo^T Qo Jo + mu^2 X^T Qp X.
ErrorFlag CovarianceMatrixReg(const DoubleMatrix& J, const DoubleVector& Q, const DoubleMatrix& X,
                              const DoubleVector& Qp, double phi, DoubleMatrix& K, ControlRecord& record,
                              int& singular, std::string* dependent = nullptr);

// The adjustable parameters (list positions) that make the symmetric matrix
// N (n x n) singular or not positive definite: empty when N is numerically
// positive definite. For the first column whose Cholesky pivot collapses,
// the column itself and the earlier columns it is a combination of.
std::vector<int> DependentColumns(const DoubleMatrix& N, int n);
// R_ij = K_ij / sqrt(K_ii K_jj).
ErrorFlag CorrelationMatrix(const DoubleMatrix& K, DoubleMatrix& R, const ControlRecord& record);
// The two-sided 95 percent point for d degrees of freedom (published values
// for 1..30, 40, 60, 120 and 9,999,999, linear between them); t is left
// unchanged for d below 1 or above 9,999,999.
ErrorFlag StudentT95(int d, double& t);

}  // namespace toolbox
