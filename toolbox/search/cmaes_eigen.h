// Eigen decomposition of a symmetric matrix for the CMA-ES engine:
// Householder reduction to tridiagonal form, then implicit shifted QR sweeps
// with Givens rotations, eigenvalues sorted ascending with their vectors.
// Called by the engine's eigen refresh.
#pragma once

#include <vector>

namespace toolbox {

// Work storage of one size, kept by the engine so that a refresh allocates
// nothing.
struct EigenWork {
    std::vector<double> v;  // Householder vector
    std::vector<double> p;
    std::vector<double> e;  // off-diagonal of the tridiagonal matrix
    std::vector<double> full;  // the full symmetric matrix, reduced in place
};

// sqrt(a^2 + b^2) scaled by the larger magnitude; 0 when both are 0.
double SafeHypot(double a, double b);

// `sym` holds an n x n symmetric matrix row-major (only the lower triangle is
// read). On success `values` holds the eigenvalues in ascending order and
// `vectors` (n x n row-major) the matching eigenvectors as columns. Returns
// false, leaving the outputs undefined, when the matrix holds a non-finite
// element or the iteration does not converge within its limit.
bool SymmetricEigen(int n, const std::vector<double>& sym, std::vector<double>& values,
                    std::vector<double>& vectors, EigenWork& work);

}  // namespace toolbox
