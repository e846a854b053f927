// LU decomposition and what is built on it: P A = L U, solves, inversion,
// multi-column solves, improvement, and the singular-row flag.
#include <gtest/gtest.h>

#include "numerics_test_support.h"

namespace {

using namespace numerics_test;

// Runs the LU routines over five matrices expected to factor cleanly, then over singular ones. For
// each regular matrix one test rebuilds the row-swapped input from the packed factors, and another
// checks the inverse, a two-column solve and one improvement pass. The last two tests pin down the
// flag: a zero row raises it and leaves the outputs alone, while a singular matrix without such a
// row does not touch it.
const Named<Rows> kRegular[] = {
    {"one_by_one", {{4}}},
    {"needs_a_row_swap", {{0, 1}, {1, 0}}},
    {"tridiagonal", {{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}}},
    {"row_scaling_decides_pivots", {{1e-3, 2, 3}, {4, 5e3, 6}, {7, 8, 9e-2}}},
    {"general_four", {{1, 2, 3, 4}, {2, 1, 0, 5}, {3, 0, 1, 2}, {4, 5, 2, 1}}},
};

class LuRegular : public ::testing::TestWithParam<Named<Rows>> {};

TEST_P(LuRegular, FactorsReproduceThePermutedMatrix) {
    const Rows& rows = GetParam().value;
    const int n = static_cast<int>(rows.size());
    DoubleMatrix A = from_rows(rows);
    IntVector indx = ivector(1, n);
    double d = 0.0;
    int flag = 0;
    ludcmp(A, n, indx, d, flag);
    ASSERT_EQ(flag, 0);

    DoubleMatrix L = double_matrix(1, n, 1, n);
    DoubleMatrix U = double_matrix(1, n, 1, n);
    for (int i = 1; i <= n; ++i) {
        L[i][i] = 1.0;
        // A now holds both factors: entries below the diagonal belong to L, the rest to U. L's
        // unit diagonal is not stored, hence the 1.0 set above.
        for (int j = 1; j <= n; ++j) (j < i ? L[i][j] : U[i][j]) = A[i][j];
    }
    DoubleMatrix permuted = from_rows(rows);
    double parity = 1.0;
    // indx[j] names the row exchanged with row j at step j, so the swaps must be replayed in
    // ascending order. For {{0, 1}, {1, 0}} with indx = {2, 2}, only step 1 swaps, giving the
    // identity and parity -1.
    for (int j = 1; j <= n; ++j) {
        if (indx[j] == j) continue;
        parity = -parity;
        for (int k = 1; k <= n; ++k) std::swap(permuted[j][k], permuted[indx[j]][k]);
    }
    expect_matrix_near(product(L, n, n, U, n), permuted, n, n, 1e-9);
    EXPECT_EQ(d, parity);
}

TEST_P(LuRegular, SolvesAndInversesSatisfyTheMatrix) {
    const Rows& rows = GetParam().value;
    const int n = static_cast<int>(rows.size());
    const DoubleMatrix A = from_rows(rows);

    DoubleMatrix work = from_rows(rows);
    DoubleMatrix inverse = double_matrix(1, n, 1, n);
    int flag = 0;
    dminvert_flag(work, n, inverse, flag);
    EXPECT_EQ(flag, 0);
    expect_identity(product(inverse, n, n, A, n), n, 1e-9);

    DoubleMatrix B = double_matrix(1, n, 1, 2);
    for (int i = 1; i <= n; ++i) {
        B[i][1] = i;
        B[i][2] = 1.0 - 2.0 * i;
    }
    DoubleMatrix X = double_matrix(1, n, 1, 2);
    work = from_rows(rows);
    dmsolve(work, n, B, 2, X);
    expect_matrix_near(product(A, n, n, X, 2), B, n, 2, 1e-9);

    // One improvement pass takes a perturbed solution back to the exact one.
    IntVector indx = ivector(1, n);
    double d = 0.0;
    // ludcmp overwrites work with the factors, so it gets a fresh copy; the improvement step needs
    // the original A as well.
    work = from_rows(rows);
    ludcmp(work, n, indx, d, flag);
    DoubleVector b = dvector(1, n);
    DoubleVector x = dvector(1, n);
    for (int i = 1; i <= n; ++i) {
        b[i] = B[i][1];
        // An error of 1e-3 * i is far above the 1e-9 tolerance, so a pass that changed nothing
        // would fail.
        x[i] = X[i][1] + 1e-3 * i;
    }
    improve_lu_solution(A, work, n, indx, b, x);
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(x[i], X[i][1], 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Matrices, LuRegular, ::testing::ValuesIn(kRegular), CaseName());

TEST(NumericsLu, AZeroRowSetsTheFlagAndStopsAtOnce) {
    const Rows rows = {{1, 2, 3}, {0, 0, 0}, {4, 5, 7}};
    DoubleMatrix A = from_rows(rows);
    IntVector indx = ivector(1, 3);
    double d = 0.0;
    int flag = 0;
    ludcmp(A, 3, indx, d, flag);
    EXPECT_EQ(flag, 1);
    expect_matrix_near(A, from_rows(rows), 3, 3, 0.0);

    // The nines are markers: finding one afterwards shows the inverse was not written.
    DoubleMatrix inverse = from_rows({{9, 9, 9}, {9, 9, 9}, {9, 9, 9}});
    A = from_rows(rows);
    flag = 0;
    dminvert_flag(A, 3, inverse, flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(inverse[2][2], 9.0);

    DoubleMatrix X = from_rows({{5}, {5}, {5}});
    A = from_rows(rows);
    dmsolve(A, 3, from_rows({{1}, {1}, {1}}), 1, X);  // nothing is done
    EXPECT_EQ(X[1][1], 5.0);
    A = from_rows(rows);
    flag = 0;
    dmsolve_flag(A, 3, from_rows({{1}, {1}, {1}}), 1, X, flag);
    EXPECT_EQ(flag, 1);
}

TEST(NumericsLu, FlagIsNeverClearedAndZeroPivotsBecomeTiny) {
    DoubleMatrix A = from_rows({{1, 2}, {2, 4}});  // singular, but no zero row
    IntVector indx = ivector(1, 2);
    double d = 0.0;
    // Neither 0 nor 1, so both clearing and setting the flag would show.
    int flag = 7;
    ludcmp(A, 2, indx, d, flag);
    EXPECT_EQ(flag, 7);
    // Whichever row is the pivot, the last one cancels exactly (4 - 2 * 2 or 2 - 0.5 * 4), and
    // that zero is replaced by 1e-20.
    EXPECT_EQ(A[2][2], 1e-20);
}

}  // namespace
