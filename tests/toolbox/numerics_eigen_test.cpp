// Jacobi eigen decomposition and the descending eigenpair sort: A v = lambda v,
// orthonormal vectors, descending order with ties, and the sweep limit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numerics_test_support.h"

namespace {

using namespace numerics_test;

// Checks eigenpairs against the matrix they came from. A copy of each symmetric matrix goes
// through jacobi, which fills the values d and the vectors in the columns of V, and then through
// sort_eigenpairs, which reorders both together. The results are tested against the untouched
// original, for the residual, the order and the orthonormality. Two further tests cover ties in
// the sort and a matrix on which the sweeps cannot converge.
const Named<Rows> kSymmetric[] = {
    {"one_by_one", {{2.5}}},
    {"already_diagonal", {{3, 0, 0}, {0, 1, 0}, {0, 0, 2}}},
    {"two_by_two", {{2, 1}, {1, 2}}},
    {"full_three", {{4, -2, 1}, {-2, 4, -2}, {1, -2, 4}}},
    {"repeated_eigenvalue", {{2, 1, 1, 1}, {1, 2, 1, 1}, {1, 1, 2, 1}, {1, 1, 1, 2}}},
    {"covariance_sized", {{1e-6, 3e-7, 0}, {3e-7, 2e-6, 1e-7}, {0, 1e-7, 5e-7}}},
};

class Eigen : public ::testing::TestWithParam<Named<Rows>> {};

TEST_P(Eigen, PairsSatisfyTheMatrixAndComeDescending) {
    const Rows& rows = GetParam().value;
    const int n = static_cast<int>(rows.size());
    const DoubleMatrix original = from_rows(rows);
    DoubleMatrix A = from_rows(rows);
    DoubleVector d = dvector(1, n);
    DoubleMatrix V = double_matrix(1, n, 1, n);
    // Starts at an impossible count, so the check for zero rotations below passes just when jacobi
    // has set it.
    int nrot = -1;
    jacobi(A, n, d, V, nrot);
    sort_eigenpairs(d, V, n);

    double scale = 0.0;
    for (int i = 1; i <= n; ++i) scale = std::fmax(scale, std::fabs(d[i]));
    // The tolerance scales with the largest eigenvalue. For "covariance_sized", with values near
    // 2e-6, a fixed 1e-12 would be a much weaker test.
    const double tol = 1e-12 * scale;
    for (int k = 1; k <= n; ++k) {
        if (k > 1) {
            EXPECT_GE(d[k - 1], d[k]);
        }
        for (int i = 1; i <= n; ++i) {
            double Av = 0.0;
            for (int j = 1; j <= n; ++j) Av += original[i][j] * V[j][k];
            EXPECT_NEAR(Av, d[k] * V[i][k], tol) << "pair " << k << " row " << i;
        }
    }
    DoubleMatrix Vt = double_matrix(1, n, 1, n);
    dmtranspose(V, n, n, Vt);
    // V^T V equal to the identity means unit-length columns at right angles, also for the repeated
    // eigenvalue, where the vectors are not unique.
    expect_identity(product(Vt, n, n, V, n), n, 1e-12);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= i; ++j) EXPECT_EQ(A[i][j], original[i][j]);  // diagonal and lower kept

    // Tells whether rotations are needed at all. A matrix of one element has nothing above the
    // diagonal and counts as diagonal.
    bool diagonal = true;
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j) diagonal = diagonal && original[i][j] == 0.0;
    if (diagonal) {
        EXPECT_EQ(nrot, 0);
    } else {
        EXPECT_GT(nrot, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Matrices, Eigen, ::testing::ValuesIn(kSymmetric), CaseName());

TEST(NumericsEigen, SortTakesTheLastOfEqualValuesFirst) {
    DoubleVector d = from_values({1, 3, 3, 2});
    DoubleMatrix V = from_rows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    // Of the two values 3, the one from column 3 goes ahead of the one from column 2; column 4
    // with value 2 and column 1 with value 1 follow.
    sort_eigenpairs(d, V, 4);
    EXPECT_EQ(d[1], 3.0);
    EXPECT_EQ(d[2], 3.0);
    EXPECT_EQ(d[3], 2.0);
    EXPECT_EQ(d[4], 1.0);
    // Columns now hold the unit vectors 3, 2, 4, 1.
    const int expected_row[] = {0, 3, 2, 4, 1};
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(V[expected_row[k]][k], 1.0) << "column " << k;
}

TEST(NumericsEigen, OffDiagonalThatNeverClearsIsReportedAfterFiftySweeps) {
    // A sum containing NaN does not compare equal to zero, so the convergence test cannot succeed
    // and the sweep limit has to end the loop. The NaN sits above the diagonal, the part that
    // jacobi works on.
    DoubleMatrix A = from_rows({{1, std::numeric_limits<double>::quiet_NaN()}, {0, 2}});
    DoubleVector d = dvector(1, 2);
    DoubleMatrix V = double_matrix(1, 2, 1, 2);
    int nrot = 0;
    numerics_test::expect_numerical_error([&] { jacobi(A, 2, d, V, nrot); },
                                          failure_lines("Too many iterations in routine jacobi"));
}

}  // namespace
