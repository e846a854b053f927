// The radial-basis-function surrogate: a cubic interpolant with a linear
// tail, s(x) = sum c_i r_i^3 + sum c_{n+j} x_j + c_{n+N+1}, fitted to archived
// model evaluations. Used by the "cmaesrbf" driver and the "rbf" self-test.
#pragma once

#include <vector>

#include "toolbox/estimation/control_record.h"
#include "toolbox/numerics/arrays.h"

namespace toolbox {

// Euclidean distance between rows i and j of X over columns 1..N.
double RbfDistance(int i, int j, const DoubleMatrix& X, int N);

// The interpolation system of n centres (rows 1..n of X, N coordinates),
// factorised once; any number of right-hand sides is then solved by back
// substitution. Storage grows to the largest system seen and is reused.
class RbfSystem {
public:
    void factorise(const DoubleMatrix& X, int n, int N);
    // c[1..n+N+1] = the coefficients that interpolate y[1..n].
    void solve(const DoubleVector& y, DoubleVector& c);
    int order() const { return order_; }

private:
    DoubleMatrix M_;
    std::vector<double*> rows_;  // row i of M_ from column 1 at rows_[i - 1] (rbf_lu_decompose)
    IntVector indx_;
    DoubleVector scale_;
    int capacity_ = 0;
    int order_ = 0;
    int n_ = 0;
};

// Fits c (n + N + 1 entries) so that s interpolates y at the n centres.
ErrorFlag RbfFit(const DoubleMatrix& X, const DoubleVector& y, DoubleVector& c, int n, const ControlRecord& record);
// s(x) for the n centres of X and the coefficients c.
double RbfEvaluate(const DoubleVector& c, const DoubleMatrix& X, const DoubleVector& x, int n,
                   const ControlRecord& record);
// The same with the coordinate count given directly.
double RbfValue(const DoubleVector& c, const DoubleMatrix& X, const double* x, int n, int N);

}  // namespace toolbox
