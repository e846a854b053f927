// Cholesky factorisation: L L^T = A, the untouched upper triangle, the solver,
// and the fatal non-positive pivot.
#include <gtest/gtest.h>

#include "numerics_test_support.h"

namespace {

using namespace numerics_test;

// Checks the factorisation by rebuilding the input and by solving a system with it. Each matrix is
// loaded twice, since choldc works in place and the untouched copy is needed as reference. The
// factor is split between the lower triangle of A and the vector p, and cholesky_solve needs both.
// Matrices without a positive pivot must end in the reported error.
const Named<Rows> kPositiveDefinite[] = {
    {"one_by_one", {{9}}},
    {"two_by_two", {{4, 2}, {2, 3}}},
    {"integer_factor", {{4, 12, -16}, {12, 37, -43}, {-16, -43, 98}}},
    {"diagonally_dominant_four", {{6, 1, 0.5, 0}, {1, 5, 1, 0.25}, {0.5, 1, 4, 1}, {0, 0.25, 1, 3}}},
};

class Cholesky : public ::testing::TestWithParam<Named<Rows>> {};

TEST_P(Cholesky, FactorTimesItsTransposeGivesTheMatrix) {
    const Rows& rows = GetParam().value;
    const int n = static_cast<int>(rows.size());
    const DoubleMatrix original = from_rows(rows);
    DoubleMatrix A = from_rows(rows);
    DoubleVector p = dvector(1, n);
    choldc(A, n, p);

    DoubleMatrix L = double_matrix(1, n, 1, n);
    DoubleMatrix Lt = double_matrix(1, n, 1, n);
    for (int i = 1; i <= n; ++i) {
        // The diagonal of L is taken from p because A keeps its own diagonal. For "integer_factor"
        // p is 2, 1, 3, while A[1][1] is still 4.
        for (int j = 1; j <= i; ++j) L[i][j] = Lt[j][i] = (i == j ? p[i] : A[i][j]);
        for (int j = i; j <= n; ++j) EXPECT_EQ(A[i][j], original[i][j]);  // upper triangle kept
    }
    expect_matrix_near(product(L, n, n, Lt, n), original, n, n, 1e-10);

    DoubleVector b = dvector(1, n);
    for (int i = 1; i <= n; ++i) b[i] = 1.0 + i;
    DoubleVector x = dvector(1, n);
    cholesky_solve(A, n, p, b, x);
    // The residual uses the original matrix, as the lower part of A now holds the factor.
    for (int i = 1; i <= n; ++i) {
        double sum = 0.0;
        for (int j = 1; j <= n; ++j) sum += original[i][j] * x[j];
        EXPECT_NEAR(sum, b[i], 1e-10);
    }
}

INSTANTIATE_TEST_SUITE_P(Matrices, Cholesky, ::testing::ValuesIn(kPositiveDefinite), CaseName());

TEST(NumericsCholesky, NonPositivePivotIsReported) {
    // The failing pivots differ in place: 0 at the first step, 1 - 2 * 2 = -3 at the second, and
    // -1 in a matrix of one element.
    const Rows cases[] = {{{0, 0}, {0, 1}}, {{1, 2}, {2, 1}}, {{-1}}};
    for (const Rows& rows : cases) {
        DoubleMatrix A = from_rows(rows);
        const int n = static_cast<int>(rows.size());
        DoubleVector p = dvector(1, n);
        numerics_test::expect_numerical_error([&] { choldc(A, n, p); }, failure_lines("choldc failed"));
    }
}

}  // namespace
