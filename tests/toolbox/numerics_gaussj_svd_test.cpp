// The routines that complete the numerical family: Gauss-Jordan inversion,
// singular value decomposition with its solve, and the covariance spread.
#include <gtest/gtest.h>

#include "numerics_test_support.h"

namespace {

using namespace numerics_test;

// Checks three separate routines by multiplying their results back. Inversion and decomposition
// overwrite their input, so the tests build a second copy from the same rows for comparison. For
// linear systems the solution is chosen first and the right-hand side computed from it, or the
// found solution is put back into the equations. The covariance test instead compares exact
// positions after the entries have been moved.
const Named<Rows> kSquare[] = {
    {"one_by_one", {{3}}},
    {"zero_on_the_diagonal", {{0, 2}, {1, 1}}},
    {"tridiagonal", {{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}}},
    {"general_four", {{1, 2, 3, 4}, {2, 1, 0, 5}, {3, 0, 1, 2}, {4, 5, 2, 1}}},
};

class GaussJordan : public ::testing::TestWithParam<Named<Rows>> {};

TEST_P(GaussJordan, InvertsAndSolves) {
    const Rows& rows = GetParam().value;
    const int n = static_cast<int>(rows.size());
    const DoubleMatrix A = from_rows(rows);
    DoubleMatrix inverse = from_rows(rows);
    // Two known solution columns, for instance 1, 2, 3 and -2, -5, -8 when n is 3, so solving for
    // several right-hand sides at once is covered.
    DoubleMatrix B = double_matrix(1, n, 1, 2);
    for (int i = 1; i <= n; ++i) {
        B[i][1] = i;
        B[i][2] = -3.0 * i + 1.0;
    }
    const DoubleMatrix rhs = product(A, n, n, B, 2);  // solutions will be B
    DoubleMatrix X = product(A, n, n, B, 2);
    // Works in place: the matrix becomes its inverse and the columns of X become the solutions, to
    // be compared with B.
    gaussj(inverse, n, X, 2);
    expect_identity(product(inverse, n, n, A, n), n, 1e-10);
    expect_matrix_near(X, B, n, 2, 1e-10);
}

INSTANTIATE_TEST_SUITE_P(Matrices, GaussJordan, ::testing::ValuesIn(kSquare), CaseName());

TEST(NumericsGaussJordan, SingularMatrixIsReported) {
    // The second row is twice the first, so after one elimination step no nonzero pivot is left.
    DoubleMatrix A = from_rows({{1, 2}, {2, 4}});
    DoubleMatrix B = double_matrix(1, 2, 1, 1);
    numerics_test::expect_numerical_error([&] { gaussj(A, 2, B, 1); }, failure_lines("gaussj: Singular Matrix"));
}

// Covers more rows than columns, a singular value of exactly zero, and a negative diagonal entry
// whose singular value must come out as 3, not -3.
const Named<Rows> kRectangular[] = {
    {"tall", {{1, 2}, {3, 4}, {5, 6}}},
    {"one_zero_singular_value", {{2, 0, 0}, {0, -3, 0}, {0, 0, 0}}},
    {"ill_conditioned_four", {{1, 1, 1, 1}, {1, 2, 3, 4}, {1, 4, 9, 16}, {1, 8, 27, 64}}},
};

class Svd : public ::testing::TestWithParam<Named<Rows>> {};

TEST_P(Svd, FactorsReproduceTheMatrixWithOrthonormalColumns) {
    const Rows& rows = GetParam().value;
    const int m = static_cast<int>(rows.size());
    const int n = static_cast<int>(rows[0].size());
    DoubleMatrix U = from_rows(rows);
    DoubleVector w = dvector(1, n);
    DoubleMatrix V = double_matrix(1, n, 1, n);
    dsvdcmp(U, m, n, w, V);

    DoubleMatrix US = double_matrix(1, m, 1, n);
    // Scaling column j of U by w[j] forms U W, so one product with V^T rebuilds the matrix.
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= n; ++j) US[i][j] = U[i][j] * w[j];
    DoubleMatrix Vt = double_matrix(1, n, 1, n);
    dmtranspose(V, n, n, Vt);
    expect_matrix_near(product(US, m, n, Vt, n), from_rows(rows), m, n, 1e-10);
    expect_identity(product(Vt, n, n, V, n), n, 1e-12);
    // Singular values are not negative by definition; a sign has to be carried by a column of U or
    // V.
    for (int j = 1; j <= n; ++j) EXPECT_GE(w[j], 0.0);
}

INSTANTIATE_TEST_SUITE_P(Matrices, Svd, ::testing::ValuesIn(kRectangular), CaseName());

TEST(NumericsSvd, BackSubstitutionSolvesARegularSystem) {
    const Rows rows = {{4, 1, 0}, {1, 3, 1}, {0, 1, 2}};
    DoubleMatrix U = from_rows(rows);
    DoubleVector w = dvector(1, 3);
    DoubleMatrix V = double_matrix(1, 3, 1, 3);
    dsvdcmp(U, 3, 3, w, V);
    const DoubleVector b = from_values({1, 2, 3});
    DoubleVector x = dvector(1, 3);
    // Takes the three factors from dsvdcmp, not the matrix, which U has replaced; A is therefore
    // built again for the residual.
    svd_back_substitute(U, w, V, 3, 3, b, x);
    const DoubleMatrix A = from_rows(rows);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(A[i][1] * x[1] + A[i][2] * x[2] + A[i][3] * x[3], b[i], 1e-12);

    EXPECT_EQ(svd_hypot(3, -4), 5.0);
    // The square of 3e200 is beyond the range of a double, so the length has to be found without
    // squaring the arguments directly.
    EXPECT_DOUBLE_EQ(svd_hypot(3e200, 4e200), 5e200);
    EXPECT_EQ(svd_hypot(0, 0), 0.0);
}

TEST(NumericsCovarianceSpread, FreeEntriesMoveToTheirParametersAndFixedOnesAreZero) {
    // The leading 2 by 2 block holds the covariances of the free parameters; the nines are filler
    // that must not survive.
    DoubleMatrix covar = from_rows({{1, 2, 9, 9}, {2, 4, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}});
    IntVector ia = ivector(1, 4);
    // Parameters 2 and 4 are free, while 1 and 3 keep the initial zero and are fixed. Entry (1,2)
    // of the block therefore moves to (2,4), and the rows and columns of 1 and 3 become zero.
    ia[2] = 1;
    ia[4] = 1;
    spread_covariance(covar, 4, ia, 2);
    expect_matrix_near(covar, from_rows({{0, 0, 0, 0}, {0, 1, 0, 2}, {0, 0, 0, 0}, {0, 2, 0, 4}}), 4, 4, 0.0);
}

}  // namespace
