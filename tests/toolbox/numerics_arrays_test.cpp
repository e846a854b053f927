// Allocation of the toolbox's 1-based vectors and matrices: index ranges,
// zeroed contents, the row layout, release, and allocation failures.
#include <gtest/gtest.h>

#include "numerics_test_support.h"

namespace {

using numerics_test::failure_lines;

// Checks the index arithmetic and storage of the numerical arrays. Allocators take inclusive lower
// and upper bounds, and the tests read and write through those bounds, then compare addresses or
// block positions to confirm the layout. Views made from existing storage must show and change the
// same elements. Releasing takes the bounds of the allocation again and leaves the object empty,
// and impossible sizes must end in the reported error.
TEST(NumericsArrays, VectorsAcceptTheirIndexRangeAndStartAtZero) {
    DoubleVector v = dvector(1, 5);
    IntVector iv = ivector(1, 5);
    // Starts at 0, one below the lower bound, because the block has a spare element in front that
    // is zeroed as well.
    for (long i = 0; i <= 5; ++i) {
        EXPECT_EQ(v[i], 0.0);
        EXPECT_EQ(iv[i], 0);
    }
    for (long i = 1; i <= 5; ++i) v[i] = static_cast<double>(i);
    EXPECT_EQ(v[0], 0.0);  // the spare element is never touched
    EXPECT_EQ(v[5], 5.0);
    EXPECT_EQ(&v[5] - &v[1], 4);

    DoubleVector empty = dvector(1, 0);  // a count of zero is allowed
    // Emptiness refers to holding a block, not to the element count: a vector of zero elements
    // still has one until it is released.
    EXPECT_FALSE(empty.empty());
    DoubleVector based = dvector(-2, 2);
    based[-2] = 7.0;
    // Index i lies at block position i - lower + 1, so -2 maps to -2 + 2 + 1 = 1, just after the
    // spare element.
    EXPECT_EQ(based.block()[1], 7.0);
}

TEST(NumericsArrays, MatrixRowsFollowEachOtherInOneBlock) {
    DoubleMatrix m = double_matrix(1, 3, 1, 4);
    for (long i = 1; i <= 3; ++i)
        for (long j = 1; j <= 4; ++j) EXPECT_EQ(m[i][j], 0.0);
    // The end of one row is directly followed by the start of the next, so code may walk the whole
    // matrix as one run.
    EXPECT_EQ(&m[2][1], &m[1][4] + 1);
    EXPECT_EQ(&m[3][1], &m[2][4] + 1);
    m[3][4] = 2.5;
    EXPECT_EQ(m[3][4], 2.5);

    IntMatrix im = int_matrix(0, 1, 0, 1);
    im[0][0] = 1;
    im[1][1] = 4;
    EXPECT_EQ(&im[1][0], &im[0][1] + 1);
    EXPECT_EQ(im[0][0] + im[1][1], 5);
}

TEST(NumericsArrays, ReleaseEmptiesAndMoveKeepsTheRows) {
    DoubleMatrix m = double_matrix(1, 2, 1, 2);
    m[2][2] = 9.0;
    DoubleMatrix moved = std::move(m);
    EXPECT_EQ(moved[2][2], 9.0);
    release_double_matrix(moved, 1, 2, 1, 2);
    EXPECT_TRUE(moved.empty());

    DoubleVector v = dvector(1, 3);
    release_dvector(v, 1, 3);
    EXPECT_TRUE(v.empty());
    IntVector iv = ivector(1, 3);
    release_ivector(iv, 1, 3);
    EXPECT_TRUE(iv.empty());
}

TEST(NumericsArrays, TheRestOfTheFamilyIndexesAsItsBoundsSay) {
    FloatMatrix a = matrix(1, 3, 1, 3);
    a[2][3] = 5.0F;
    // Rows and columns 2 to 3 of a are renumbered from 1, so sub[1][2] is a[2][3] and sub[2][2] is
    // a[3][3]. Writes go through to a.
    FloatMatrixView sub = submatrix(a, 2, 3, 2, 3, 1, 1);
    EXPECT_EQ(sub[1][2], 5.0F);
    sub[2][2] = 6.0F;
    EXPECT_EQ(a[3][3], 6.0F);

    float flat[6] = {1, 2, 3, 4, 5, 6};
    // The flat array is read row by row: element [2][3] is at offset 1 * 3 + 2 = 5, which holds 6.
    FloatMatrixView over = convert_matrix(flat, 1, 2, 1, 3);
    EXPECT_EQ(over[1][1], 1.0F);
    EXPECT_EQ(over[2][3], 6.0F);

    FloatTensor3 t = f3tensor(1, 2, 1, 3, 1, 4);
    t[2][3][4] = 8.0F;
    t[1][1][1] = 1.0F;
    EXPECT_EQ(t[2][3][4] + t[1][1][1], 9.0F);
    EXPECT_EQ(t[1][2][1], 0.0F);

    UCharVector c = cvector(1, 2);
    ULongVector l = lvector(1, 2);
    FloatVector f = vector(1, 2);
    EXPECT_EQ(c[2], 0);
    EXPECT_EQ(l[2], 0UL);
    EXPECT_EQ(f[2], 0.0F);
}

TEST(NumericsArrays, FailedAllocationsReportTheThreeLines) {
    struct Case {
        void (*make)();
        const char* text;
    };
    // Bounds 1 to -5 give a count of -5, which cannot be allocated. For matrices the number in the
    // message tells the failing step: 1 for bad row bounds, 2 for bad column bounds.
    const Case cases[] = {
        {[] { (void)dvector(1, -5); }, "allocation failure in dvector()"},
        {[] { (void)ivector(1, -5); }, "allocation failure in ivector()"},
        {[] { (void)double_matrix(1, -5, 1, 2); }, "allocation failure 1 in matrix()"},
        {[] { (void)double_matrix(1, 2, 1, -5); }, "allocation failure 2 in matrix()"},
    };
    for (const Case& c : cases) numerics_test::expect_numerical_error(c.make, failure_lines(c.text));
}

}  // namespace
