// Products, transposition, scaling, addition and printing of 1-based matrices.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "numerics_test_support.h"

namespace {

using namespace numerics_test;

// Checks the basic matrix routines against small results worked by hand, mostly with zero
// tolerance because the values are exact in binary. It also covers results written over an
// operand, the exact text of a printed matrix, and the error raised when inner dimensions
// disagree. Each test builds its own matrices, so the order of tests does not matter.
TEST(NumericsMatrixOps, ProductsMatchHandWorkedValues) {
    const DoubleMatrix A = from_rows({{1, 2, 3}, {4, 5, 6}});
    const DoubleMatrix B = from_rows({{7, 8}, {9, 10}, {11, 12}});
    DoubleMatrix P = double_matrix(1, 2, 1, 2);
    dmmult(A, 2, 3, B, 3, 2, P);
    expect_matrix_near(P, from_rows({{58, 64}, {139, 154}}), 2, 2, 0.0);

    const DoubleVector x = from_values({1, -1, 2});
    DoubleVector y = dvector(1, 2);
    // The 99 disagrees with x's three elements, yet the sums still run over A's three columns: 1 -
    // 2 + 6 = 5 and 4 - 5 + 12 = 11.
    dmvmult(A, 2, 3, x, 99, y);
    EXPECT_EQ(y[1], 5.0);
    EXPECT_EQ(y[2], 11.0);

    DoubleMatrix T = double_matrix(1, 3, 1, 2);
    dmtranspose(A, 2, 3, T);
    expect_matrix_near(T, from_rows({{1, 4}, {2, 5}, {3, 6}}), 3, 2, 0.0);
}

TEST(NumericsMatrixOps, ResultMayShareTheOperandWhereAllowed) {
    DoubleMatrix A = from_rows({{1, 2}, {3, 4}});
    const DoubleMatrix B = from_rows({{10, 20}, {30, 40}});
    dmadd(A, 2, 2, B, A);
    expect_matrix_near(A, from_rows({{11, 22}, {33, 44}}), 2, 2, 0.0);
    dmscale(A, 2, 2, 0.5, A);
    expect_matrix_near(A, from_rows({{5.5, 11}, {16.5, 22}}), 2, 2, 0.0);

    // A product into its own left operand is sound when the right one is diagonal.
    const DoubleMatrix D = from_rows({{2, 0}, {0, 3}});
    // With D diagonal, each result element needs only the element it replaces, such as 11 * 3 =
    // 33; otherwise later sums would read overwritten values.
    dmmult(A, 2, 2, D, 2, 2, A);
    expect_matrix_near(A, from_rows({{11, 33}, {33, 66}}), 2, 2, 0.0);

    DoubleVector c = dvector(1, 2);
    dvsub(from_values({5, 1}), 2, from_values({2, 4}), c);
    EXPECT_EQ(c[1], 3.0);
    EXPECT_EQ(c[2], -3.0);
}

TEST(NumericsMatrixOps, PrintWritesTitleSizeAndRows) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    dmprint(f, "K %d", from_rows({{1.5, 2}, {3, 4e-5}}), 2, 2, " %g");
    std::rewind(f);
    char buf[256] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    // The title is copied as plain text, so its %d survives, and the exponent is expected with
    // three digits.
    EXPECT_EQ(std::string(buf, n), "* K %d\nM 2 2\n 1.5 2\n 3 4e-005\n");
}

TEST(NumericsMatrixOps, MismatchedInnerDimensionsAreReported) {
    const DoubleMatrix A = double_matrix(1, 2, 1, 3);
    const DoubleMatrix B = double_matrix(1, 4, 1, 2);
    DoubleMatrix P = double_matrix(1, 2, 1, 2);
    numerics_test::expect_numerical_error([&] { dmmult(A, 2, 3, B, 4, 2, P); }, "a_cols <> b_rows (3,4): dmmult\n");
}

}  // namespace
