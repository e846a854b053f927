// Checked arrays and row arrays: growth, range flags kept inside the block,
// borrowed and owned rows.
#include <gtest/gtest.h>

#include "model/core/checked_array.h"

namespace {

using zorva::checked_array;
using zorva::row_array;

// Indices run from 1 to n(), and growing adds to the size instead of setting it: 5 and then 3 more
// gives 8.
TEST(CheckedArray, GrowsKeepingElementsAndZeroingNewOnes) {
    checked_array<double> a;
    zorva::grow_double_array(a, 5);
    EXPECT_EQ(a.n(), 5);
    for (int i = 1; i <= 5; ++i) a[i] = i;
    zorva::grow_double_array(a, 3);
    EXPECT_EQ(a.n(), 8);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(a[i], i);
    for (int i = 6; i <= 8; ++i) EXPECT_EQ(a[i], 0.0);

    checked_array<double> b;
    zorva::grow_double_array(b, 4);
    b[4] = 9.0;
    // The fill value goes to the new elements 5 and 6 only; element 4 keeps its 9.0.
    zorva::grow_double_array_fill(b, 2, 1.5);
    EXPECT_EQ(b[4], 9.0);
    EXPECT_EQ(b[5], 1.5);
    EXPECT_EQ(b[6], 1.5);

    checked_array<int> c;
    zorva::grow_int_array_fill(c, 3, 7);
    EXPECT_EQ(c[3], 7);
    EXPECT_FALSE(c.bad_index());
}

// A bad index neither stops the program nor touches real elements; it sets a flag that stays set
// until the array is freed.
TEST(CheckedArray, OutOfRangeAccessIsFlaggedAndReportedOnce) {
    checked_array<double> a;
    a.set_name("ov_mass_init_run");
    zorva::grow_double_array(a, 2);
    a[1] = 1.0;
    a[2] = 2.0;
    a[0] = 99.0;   // flagged, lands on the scratch slot
    a[3] = 99.0;   // flagged
    a[-40] = 5.0;  // flagged
    EXPECT_TRUE(a.bad_index());
    EXPECT_EQ(a[1], 1.0);
    EXPECT_EQ(a[2], 2.0);
    // The earlier bad writes of 99.0 and 5.0 must not show up here, so the scratch slot cannot
    // keep them between accesses.
    EXPECT_EQ(a[1000], 0.0);  // reads of a bad index give zero

    testing::internal::CaptureStdout();
    zorva::free_checked_array(a);
    // Four bad accesses give a single line, printed when the array is freed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: bad range addressed in array\n");
    EXPECT_TRUE(a.empty());

    checked_array<double> clean;
    zorva::grow_double_array(clean, 1);
    clean[1] = 1.0;
    testing::internal::CaptureStdout();
    zorva::free_checked_array(clean);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(RowArray, OwnedRowsAndColumnCount) {
    row_array r;
    zorva::row_array_add_rows_fill(r, 4, 2, 3.5);
    EXPECT_EQ(r.ncols(), 4);
    EXPECT_EQ(r.nrows(), 2);
    double* row2 = zorva::row_array_get_row(r, 2);
    ASSERT_NE(row2, nullptr);
    // The row pointer starts at an unused slot 0, which the fill skips, so columns 1 to 4 are
    // indexed directly.
    EXPECT_EQ(row2[0], 0.0);
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(row2[j], 3.5);
    EXPECT_EQ(zorva::row_array_get_row(r, 0), nullptr);
    EXPECT_EQ(zorva::row_array_get_row(r, 3), nullptr);

    // A later column count does not change the first one; rows are zeroed.
    zorva::row_array_add_rows(r, 9, 1);
    EXPECT_EQ(r.ncols(), 4);
    EXPECT_EQ(zorva::row_array_get_row(r, 3)[4], 0.0);
    // A caller may therefore hold a row pointer while rows are added.
    EXPECT_EQ(row2, zorva::row_array_get_row(r, 2));  // earlier rows stay where they were

    row_array empty_cols;
    // A negative column count becomes 0, but the two rows are still counted.
    zorva::row_array_add_rows(empty_cols, -1, 2);
    EXPECT_EQ(empty_cols.ncols(), 0);
    EXPECT_EQ(empty_cols.nrows(), 2);
}

TEST(RowArray, AttachedRowsAreBorrowed) {
    // Index 0 is spare in both directions, leaving ten rows of four columns.
    double storage[11][5] = {};
    double* table[11];
    for (int i = 0; i <= 10; ++i) table[i] = storage[i];
    storage[3][2] = 42.0;

    row_array r;
    zorva::row_array_add_rows(r, 4, 1);
    // With -1 as the count ten rows are attached, which makes 11 with the owned one.
    zorva::row_array_attach_rows(r, -1, table);
    EXPECT_EQ(r.nrows(), 11);
    EXPECT_TRUE(r.owned(1));
    EXPECT_FALSE(r.owned(4));
    EXPECT_EQ(zorva::row_array_get_row(r, 4)[2], 42.0);  // row 4 is the table's row 3
    // Freeing must leave borrowed rows alone; this storage is on the stack.
    zorva::free_row_array(r);
    EXPECT_EQ(r.nrows(), 0);
    EXPECT_EQ(storage[3][2], 42.0);
}

}  // namespace
