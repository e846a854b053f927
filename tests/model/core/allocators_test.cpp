// Tests of the model's array allocators: sizes, zero fill, row starts, the
// allocation messages and the stop of the run on sizes that cannot be allocated.
#include "model/core/allocators.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "model/core/error_record.h"
#include "model/core/file_open.h"

namespace zorva {
namespace {

// Size 0 means different things by rank: a 1D array holds n + 1 elements and gets here with n =
// -1, while tables get here when a dimension is given as 0.
const std::string kSizeZero = "Error: Attempting to allocate array of size 0\n";

// Printed by the allocators that know a variable name, after the size 0 message but before the
// stop message.
std::string named_failure(const std::string& name) { return "Error allocating memory for variable " + name + "\n"; }

// The shape lists element counts, one more than each size passed in: rows -1 and cols 3 read "0 x
// 4".
std::string stop_message(const std::string& shape) {
    return "Error: unable to allocate memory for an array of " + shape + " values; the run stops.\n\n";
}

// What `call` prints when it stops the run on an array it cannot have: the
// failure unwinds as allocation_failure with the fatal flag raised, and no
// bytes are counted.
template <class Call>
std::string stopped(Call call) {
    const std::size_t before = alloc_bytes;
    testing::internal::CaptureStdout();
    bool thrown = false;
    // An exception of another type is not caught here and fails the calling test.
    try {
        call();
    } catch (const allocation_failure&) {
        thrown = true;
    }
    // The capture ends before the checks, so the report of a failed check cannot mix into the
    // returned text.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(thrown);
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_EQ(alloc_bytes, before);
    // Cleared on each call; otherwise a flag left from an earlier stop would satisfy the fatal
    // check of the next one.
    clear_error(err_rec);
    return out;
}

TEST(Alloc1d, SizesMessagesAndBytes) {
    struct Case {
        int n;
        bool stored;
        std::string message;
    };
    // n = 0 is a valid request for the single element 0. n = -1 asks for no elements, which prints
    // the message and returns false but lets the run go on.
    const Case cases[] = {{0, true, ""}, {5, true, ""}, {-1, false, kSizeZero}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        array1d<double> d;
        array1d<int> i;
        const std::size_t before = alloc_bytes;
        testing::internal::CaptureStdout();
        EXPECT_EQ(alloc_1d_double(c.n, d), c.stored);
        EXPECT_EQ(alloc_1d_int(c.n, i), c.stored);
        // The double and the int allocator each print the message, so it is expected twice.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message + c.message);
        if (!c.stored) {
            EXPECT_TRUE(d.empty());
            EXPECT_TRUE(i.empty());
            EXPECT_EQ(alloc_bytes, before);
            continue;
        }
        const std::size_t n1 = static_cast<std::size_t>(c.n) + 1;
        ASSERT_EQ(d.extent(), n1);
        ASSERT_EQ(i.extent(), n1);
        for (int k = 0; k <= c.n; ++k) {
            EXPECT_EQ(d[k], 0.0);
            EXPECT_EQ(i[k], 0);
        }
        // For n = 5 with 8-byte doubles and 4-byte ints this is 6 * 12 = 72 bytes.
        EXPECT_EQ(alloc_bytes - before, n1 * (sizeof(double) + sizeof(int)));
    }
    // Below -1 the element count itself is negative, and the call stops the run instead of
    // returning false.
    for (int n : {-2, INT_MIN}) {
        SCOPED_TRACE(n);
        array1d<double> d;
        array1d<int> i;
        // The count in the message is n + 1: -2 gives "-1" and INT_MIN gives "-2147483647".
        const std::string shape = std::to_string(n + 1LL);
        EXPECT_EQ(stopped([&] { alloc_1d_double(n, d); }), stop_message(shape));
        EXPECT_EQ(stopped([&] { alloc_1d_int(n, i); }), stop_message(shape));
        EXPECT_TRUE(d.empty());
        EXPECT_TRUE(i.empty());
    }
}

TEST(Alloc1d, RefillReplacesOldContentsAndFailureEmptiesIt) {
    array1d<double> d;
    ASSERT_TRUE(alloc_1d_double(3, d));
    // A marker inside both the old and the new range: if the refill kept old contents, element 2
    // would still read 7.
    d[2] = 7.0;
    ASSERT_TRUE(alloc_1d_double(4, d));
    EXPECT_EQ(d.extent(), 5u);
    EXPECT_EQ(d[2], 0.0);
    // The returned text is not needed here; stopped still checks the throw, the flag and the byte
    // count.
    stopped([&] { alloc_1d_double(-5, d); });
    EXPECT_TRUE(d.empty());
}

// Checks that rows() and cols() return the sizes as passed, while the storage has one more row and
// column. Row i must start i * (cols + 1) elements into the block, so code walking the block and
// code using a[i][j] see the same values. ASSERT is allowed because the function returns void.
template <class T>
void expect_table_layout(array2d<T>& a, int rows, int cols) {
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.rows(), static_cast<std::size_t>(rows));
    EXPECT_EQ(a.cols(), static_cast<std::size_t>(cols));
    for (int i = 0; i <= rows; ++i) {
        EXPECT_EQ(a[i], a.block() + i * (cols + 1)) << "row " << i;
        for (int j = 0; j <= cols; ++j) EXPECT_EQ(a[i][j], T{});
    }
}

// Debug builds stop at an index outside the held elements.
TEST(ArrayIndexDeathTest, DebugBuildsStopOutsideTheHeldElements) {
#ifdef NDEBUG
    GTEST_SKIP() << "index checks are compiled out";
#else
    array1d<double> a;
    alloc_1d_double(3, a);
    array2d<int> g = alloc_2d_int(2, 2);
    // The highest held indices, 3 and [2][2], must pass the check; the first index beyond them
    // must not.
    a[3] = 1.0;
    g[2][2] = 1;
    // EXPECT_DEATH runs the statement in a child process and looks for the text in its error
    // output, so the array here stays unharmed.
    EXPECT_DEATH(a[4] = 1.0, "index_held");
    EXPECT_DEATH(a[-1] = 1.0, "index_held");
    EXPECT_DEATH(g[3][0] = 1, "index_held");
#endif
}

TEST(Alloc2d, RowsPointIntoOneZeroedBlock) {
    const std::size_t before = alloc_bytes;
    testing::internal::CaptureStdout();
    array2d<int> ints = alloc_2d_int(3, 2);
    array2d<char> chars = alloc_2d_char(3, 2);
    array2d<double> doubles = alloc_2d_double(4, 7, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    expect_table_layout(ints, 3, 2);
    expect_table_layout(chars, 3, 2);
    expect_table_layout(doubles, 4, 7);
    // A row is 2 + 1 = 3 elements wide, and 4 such rows make the 12.
    EXPECT_EQ(ints[2], ints.block() + 6);  // row 2 starts at element 6 of 12
    // A lower bound: 12 ints, 12 chars and 5 * 8 = 40 doubles must be counted, and bytes counted
    // beyond the elements are accepted.
    EXPECT_GE(alloc_bytes - before, 12 * sizeof(int) + 12 + 40 * sizeof(double));
}

TEST(Alloc2d, ZeroSizesGiveNoneOthersThatCannotBeHadStopTheRun) {
    struct Case {
        int rows;
        int cols;
        std::string message;
    };
    // Unlike the 1D case, a 0 in either dimension yields an empty table and a message, without
    // stopping the run.
    const Case cases[] = {{0, 3, kSizeZero}, {3, 0, kSizeZero}, {0, 0, kSizeZero}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols));
        const std::size_t before = alloc_bytes;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(alloc_2d_int(c.rows, c.cols).empty());
        EXPECT_TRUE(alloc_2d_double(c.rows, c.cols, false).empty());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message + c.message);
        EXPECT_EQ(alloc_bytes, before);
    }
    // Here the message field holds the shape. Rows of -1 stop the run although the count is 0,
    // since a size passed as 0 and a count that comes to 0 are treated differently. INT_MAX shows
    // that the count is formed in a type wider than int, as 2147483648 does not fit one.
    const Case stops[] = {{-1, 3, "0 x 4"},
                          {3, -2, "4 x -1"},
                          {INT_MAX, INT_MAX, "2147483648 x 2147483648"},
                          {INT_MIN, 1, "-2147483647 x 2"}};
    for (const Case& c : stops) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols));
        EXPECT_EQ(stopped([&] { alloc_2d_int(c.rows, c.cols); }), stop_message(c.message));
        EXPECT_EQ(stopped([&] { alloc_2d_char(c.rows, c.cols); }), stop_message(c.message));
        EXPECT_EQ(stopped([&] { alloc_2d_double(c.rows, c.cols, false); }), stop_message(c.message));
    }
}

TEST(Alloc2dNamed, MessagesByName) {
    struct Case {
        int rows;
        int cols;
        std::string name;
        bool stored;
        std::string message;
    };
    // Trace for a 2 x 3 request, with the counts 3 and 4. The closing success line is added by the
    // case, because a failed block allocation ends differently.
    const std::string trace_head = "0: frows=3, fcols=4, allocating main array\n0: success allocating main array\n"
                                   "0:doing memset...\n0: mallocing block of memory for arrays\n";
    // The same trace for INT_MAX sizes, up to the point where the block is requested.
    const std::string huge_head = "0: frows=2147483648, fcols=2147483648, allocating main array\n"
                                  "0: success allocating main array\n0:doing memset...\n"
                                  "0: mallocing block of memory for arrays\n";
    // Among these names the traced ones begin with "Mrb"; "Mr" is too short and "depth" prints
    // nothing on success. "Mrbx" with a 0 size has no trace either, so the size is checked before
    // tracing starts.
    const Case cases[] = {
        {2, 3, "depth", true, ""},
        {0, 3, "depth", false, kSizeZero + named_failure("depth")},
        {3, 0, "Mrbx", false, kSizeZero + named_failure("Mrbx")},

        {2, 3, "Mrb_array", true, trace_head + "0: success, doing memset\n"},
        {2, 3, "Mr", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.rows));
        array2d<double> a = alloc_2d_double(1, 1, false);  // an old table is replaced or emptied
        testing::internal::CaptureStdout();
        EXPECT_EQ(alloc_2d_double_named(c.rows, c.cols, a, c.name), c.stored);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(a.empty(), !c.stored);
        if (c.stored) expect_table_layout(a, c.rows, c.cols);
    }
    // Sizes that cannot be had stop the run, after the name.
    array2d<double> a = alloc_2d_double(1, 1, false);
    // The name is printed before the stop message, as the exception leaves nothing to be printed
    // afterwards by the allocator.
    EXPECT_EQ(stopped([&] { alloc_2d_double_named(-4, 3, a, "depth"); }),
              named_failure("depth") + stop_message("-3 x 4"));
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(stopped([&] { alloc_2d_double_named(INT_MAX, INT_MAX, a, "depth"); }),
              named_failure("depth") + stop_message("2147483648 x 2147483648"));
    // A traced name adds its own failure line between the trace and the two messages.
    EXPECT_EQ(stopped([&] { alloc_2d_double_named(INT_MAX, INT_MAX, a, "Mrb_big"); }),
              huge_head + "0: failure. \n" + named_failure("Mrb_big") + stop_message("2147483648 x 2147483648"));
}

TEST(Alloc2dNamed, TraceLinesCarryTheProcessNumber) {
    // The number is a global that prefixes each trace line. It is put back to 0 before the check,
    // because other tests expect "0:" lines.
    process_number = 4;
    array2d<double> a;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(alloc_2d_double_named(1, 1, a, "Mrb"));
    const std::string out = testing::internal::GetCapturedStdout();
    process_number = 0;
    EXPECT_EQ(out, "4: frows=2, fcols=2, allocating main array\n4: success allocating main array\n"
                   "4:doing memset...\n4: mallocing block of memory for arrays\n4: success, doing memset\n");
}

TEST(Alloc3d, LayoutAndZeroFill) {
    testing::internal::CaptureStdout();
    // The int4 allocator takes the first and last size; its middle extent is 4, indices 0 to 3.
    // This table is therefore 3 x 4 x 6.
    array3d<int> q = alloc_3d_int4(2, 5);
    array3d<double> d = alloc_3d_double(2, 3, 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_FALSE(q.empty());
    ASSERT_FALSE(d.empty());
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 3; ++j)
            for (int k = 0; k <= 5; ++k) {
                // The last index runs fastest. Element [2][3][5] lies at (2 * 4 + 3) * 6 + 5 = 71,
                // the last of 72.
                EXPECT_EQ(&q[i][j][k], q.block() + (i * 4 + j) * 6 + k);
                EXPECT_EQ(q[i][j][k], 0);
            }
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 3; ++j)
            for (int k = 0; k <= 4; ++k) {
                // The 4 here is the middle size 3 plus one, and the 5 is the last size 4 plus one.
                EXPECT_EQ(&d[i][j][k], d.block() + (i * 4 + j) * 5 + k);
                EXPECT_EQ(d[i][j][k], 0.0);
            }
    q[2][3][5] = 9;  // the last element is writable
    EXPECT_EQ(q.block()[3 * 4 * 6 - 1], 9);
}

TEST(Alloc3d, ZeroSizesGiveNoneOthersThatCannotBeHadStopTheRun) {
    struct Case {
        int a, b, c;
        std::string message;
    };
    const Case cases[] = {{0, 2, 2, kSizeZero}, {2, 0, 2, kSizeZero}, {2, 2, 0, kSizeZero}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.b) + "," + std::to_string(c.c));
        const std::size_t before = alloc_bytes;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(alloc_3d_double(c.a, c.b, c.c).empty());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(alloc_bytes, before);
    }
    // The middle value just fills the struct; the call passes a and c alone.
    const Case int4_cases[] = {{0, 4, 5, kSizeZero}, {2, 4, 0, kSizeZero}};
    for (const Case& c : int4_cases) {
        SCOPED_TRACE(std::to_string(c.a) + ",4," + std::to_string(c.c));
        const std::size_t before = alloc_bytes;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(alloc_3d_int4(c.a, c.c).empty());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(alloc_bytes, before);
    }
    EXPECT_EQ(stopped([] { alloc_3d_double(-3, 2, 2); }), stop_message("-2 x 3 x 3"));
    EXPECT_EQ(stopped([] { alloc_3d_double(2, 2, -3); }), stop_message("3 x 3 x -2"));
    EXPECT_EQ(stopped([] { alloc_3d_double(INT_MAX, INT_MAX, INT_MAX); }),
              stop_message("2147483648 x 2147483648 x 2147483648"));
    EXPECT_EQ(stopped([] { alloc_3d_int4(-2, 5); }), stop_message("-1 x 4 x 6"));
    // A last size of -1 gives a count of 0 and stops the run, while a size of 0 in the cases above
    // is just reported.
    EXPECT_EQ(stopped([] { alloc_3d_int4(2, -1); }), stop_message("3 x 4 x 0"));
    EXPECT_EQ(stopped([] { alloc_3d_int4(INT_MAX, INT_MAX); }), stop_message("2147483648 x 4 x 2147483648"));
}

TEST(Alloc3dNamed, AnnouncesThenReportsFailure) {
    array3d<double> a;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(alloc_3d_double_named(1, 2, 3, a, "sed_mass"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Allocating 3D variable sed_mass\n");
    EXPECT_FALSE(a.empty());

    testing::internal::CaptureStdout();
    // The table still holds the first allocation, so this also shows that a refused size empties
    // it. The announcement comes first, whatever the outcome.
    EXPECT_FALSE(alloc_3d_double_named(1, 0, 3, a, "sed_mass"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Allocating 3D variable sed_mass\n" + kSizeZero + named_failure("sed_mass"));
    EXPECT_TRUE(a.empty());

    EXPECT_EQ(stopped([&] { alloc_3d_double_named(INT_MAX, INT_MAX, 7, a, "big"); }),
              "Allocating 3D variable big\n" + named_failure("big") + stop_message("2147483648 x 2147483648 x 8"));
}

TEST(ChannelTables, PointSourceAndPumpTables) {
    struct Case {
        int n, m;
        bool pump;
        bool stored;
        std::string message;
    };
    // These two allocators take no name; the variable named in their messages is built in.
    const std::string ps = named_failure("stream_pointsource");
    const std::string pumps = named_failure("stream_pumps");
    // A 0 size is reported as a failure, yet the table is built and true returned, unlike the
    // general 2D allocators. With n = 0 and m = 2 it has the single row 0 of 3 elements.
    const Case cases[] = {
        {3, 2, false, true, ""},
        {3, 2, true, true, ""},
        {0, 2, false, true, kSizeZero + ps},   // reported, built all the same
        {2, 0, true, true, kSizeZero + pumps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " x " + std::to_string(c.m) + (c.pump ? " pump" : " ps"));
        array2d<int> t;
        testing::internal::CaptureStdout();
        const bool stored = c.pump ? alloc_pump_table(t, c.n, c.m) : alloc_pointsource_table(t, c.n, c.m);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(t.empty(), !c.stored);
        if (c.stored) expect_table_layout(t, c.n, c.m);
    }
    array2d<int> t;
    // Negative sizes get no such leniency: they stop the run, after the variable's name, and leave
    // the table empty.
    EXPECT_EQ(stopped([&] { alloc_pointsource_table(t, -1, 2); }), ps + stop_message("0 x 3"));
    EXPECT_EQ(stopped([&] { alloc_pump_table(t, 2, -7); }), pumps + stop_message("3 x -6"));
    EXPECT_EQ(stopped([&] { alloc_pointsource_table(t, INT_MAX, INT_MAX); }),
              ps + stop_message("2147483648 x 2147483648"));
    EXPECT_TRUE(t.empty());
}

}  // namespace
}  // namespace zorva
