// Tests of the model's array allocators: sizes, zero fill, row starts, the
// allocation messages and the refusal of sizes that cannot be allocated.
#include "model/core/allocators.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "model/core/file_open.h"

namespace zorva {
namespace {

// Calls the array allocators with ordinary, zero, negative and overflowing sizes, and checks the
// result, the exact text on standard output and, in several tests, the change in alloc_bytes. A
// size n means indices 0 to n, so each dimension holds n + 1 elements, and the expected extents,
// offsets and traces are built on that. Output is captured around the calls, so an extra line
// fails a case just as a missing one does. alloc_bytes and process_number outlive a single test:
// the first is compared with a reading taken beforehand, and the second is put back to 0 after
// use.
const std::string kSizeZero = "Error: Attempting to allocate array of size 0\n";

// Follows kSizeZero when a dimension is 0, and stands without it when a size is negative or too
// large.
std::string named_failure(const std::string& name) { return "Error allocating memory for variable " + name + "\n"; }

TEST(Alloc1d, SizesMessagesAndBytes) {
    struct Case {
        int n;
        bool stored;
        std::string message;
    };
    // The one-dimensional allocators judge the element count n + 1, not n. So 0 is a valid size
    // with one element, -1 gives a count of 0 and the size message, and anything lower is refused
    // without a word.
    const Case cases[] = {{0, true, ""}, {5, true, ""}, {-1, false, kSizeZero}, {-2, false, ""}, {INT_MIN, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        array1d<double> d;
        array1d<int> i;
        const std::size_t before = alloc_bytes;
        testing::internal::CaptureStdout();
        EXPECT_EQ(alloc_1d_double(c.n, d), c.stored);
        EXPECT_EQ(alloc_1d_int(c.n, i), c.stored);
        // The message is expected twice because the double and the int allocator each print it.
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
        // For n = 5, with 8-byte doubles and 4-byte ints, this is 6 * 12 = 72 bytes.
        EXPECT_EQ(alloc_bytes - before, n1 * (sizeof(double) + sizeof(int)));
    }
}

TEST(Alloc1d, RefillReplacesOldContentsAndFailureEmptiesIt) {
    array1d<double> d;
    ASSERT_TRUE(alloc_1d_double(3, d));
    // Leaves a mark that the next allocation has to wipe; if old storage were reused without
    // clearing, the 7.0 would show up again.
    d[2] = 7.0;
    ASSERT_TRUE(alloc_1d_double(4, d));
    EXPECT_EQ(d.extent(), 5u);
    EXPECT_EQ(d[2], 0.0);
    // A refused size must not leave the previous five elements behind, or a caller that ignored
    // the result would go on with old data.
    EXPECT_FALSE(alloc_1d_double(-5, d));
    EXPECT_TRUE(d.empty());
}

// Checks that the rows lie back to back in one block and hold only zeros. Both loops include the
// upper bound because rows and cols are the highest valid indices. The ASSERT leaves only this
// helper, before an empty table could be indexed; the calling test goes on.
template <class T>
void expect_table_layout(array2d<T>& a, int rows, int cols) {
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.rows(), static_cast<std::size_t>(rows));
    EXPECT_EQ(a.cols(), static_cast<std::size_t>(cols));
    for (int i = 0; i <= rows; ++i) {
        // With cols = 2 a row takes three elements, so row 2 must start at element 6.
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
    // The highest valid indices equal the requested sizes and must pass the check, which guards
    // against a limit set one too low.
    a[3] = 1.0;
    g[2][2] = 1;
    // The statement runs in a child process, so its abort does not end the test run; the second
    // argument must appear in what the child prints to standard error.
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
    EXPECT_EQ(ints[2], ints.block() + 6);  // row 2 starts at element 6 of 12
    // The three tables hold 4 * 3 = 12 ints, 12 chars and 5 * 8 = 40 doubles. Only a lower bound
    // is checked, so bookkeeping beyond the elements may be counted too.
    EXPECT_GE(alloc_bytes - before, 12 * sizeof(int) + 12 + 40 * sizeof(double));
}

TEST(Alloc2d, ZeroNegativeAndOverflowingSizesGiveNone) {
    struct Case {
        int rows;
        int cols;
        std::string message;
    };
    // Unlike the one-dimensional allocators, these test the given size itself: 0 brings the
    // message and -1 is refused silently. INT_MAX twice means 2^31 * 2^31 = 2^62 elements; at 4
    // bytes each that is 2^64, which wraps to 0 in a 64-bit size, so an unchecked product would
    // ask for no memory and appear to succeed.
    const Case cases[] = {{0, 3, kSizeZero},   {3, 0, kSizeZero},      {0, 0, kSizeZero}, {-1, 3, ""},
                          {3, -2, ""},         {INT_MAX, INT_MAX, ""}, {INT_MIN, 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols));
        const std::size_t before = alloc_bytes;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(alloc_2d_int(c.rows, c.cols).empty());
        EXPECT_TRUE(alloc_2d_double(c.rows, c.cols, false).empty());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message + c.message);
        EXPECT_EQ(alloc_bytes, before);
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
    // The trace shows the element counts, one more than the sizes asked for: 2 and 3 appear as 3
    // and 4.
    const std::string trace_head = "0: frows=3, fcols=4, allocating main array\n0: success allocating main array\n"
                                   "0:doing memset...\n0: mallocing block of memory for arrays\n";
    // INT_MAX + 1 does not fit an int, so the printed counts must be computed in a wider type
    // before the one is added.
    const std::string huge_head = "0: frows=2147483648, fcols=2147483648, allocating main array\n"
                                  "0: success allocating main array\n0:doing memset...\n"
                                  "0: mallocing block of memory for arrays\n";
    // The trace appears for names that begin with Mrb, but not for Mr. Mrbx has such a name and
    // still prints none, because a zero size is refused before the trace starts. The huge Mrb_big
    // is refused only after its opening lines have been printed.
    const Case cases[] = {
        {2, 3, "depth", true, ""},
        {0, 3, "depth", false, kSizeZero + named_failure("depth")},
        {3, 0, "Mrbx", false, kSizeZero + named_failure("Mrbx")},
        {-4, 3, "depth", false, named_failure("depth")},
        {INT_MAX, INT_MAX, "depth", false, named_failure("depth")},
        {2, 3, "Mrb_array", true, trace_head + "0: success, doing memset\n"},
        {2, 3, "Mr", true, ""},
        {INT_MAX, INT_MAX, "Mrb_big", false, huge_head + "0: failure. \n" + named_failure("Mrb_big")},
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
}

TEST(Alloc2dNamed, TraceLinesCarryTheProcessNumber) {
    process_number = 4;
    array2d<double> a;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(alloc_2d_double_named(1, 1, a, "Mrb"));
    const std::string out = testing::internal::GetCapturedStdout();
    // Reset before the comparison, since the other trace tests expect lines that begin with 0.
    process_number = 0;
    EXPECT_EQ(out, "4: frows=2, fcols=2, allocating main array\n4: success allocating main array\n"
                   "4:doing memset...\n4: mallocing block of memory for arrays\n4: success, doing memset\n");
}

TEST(Alloc3d, LayoutAndZeroFill) {
    testing::internal::CaptureStdout();
    // The middle dimension is fixed at four, so only the first and last sizes are passed: indices
    // run to 2, 3 and 5, making 3 * 4 * 6 = 72 elements.
    array3d<int> q = alloc_3d_int4(2, 5);
    array3d<double> d = alloc_3d_double(2, 3, 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_FALSE(q.empty());
    ASSERT_FALSE(d.empty());
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 3; ++j)
            for (int k = 0; k <= 5; ++k) {
                // The last index moves fastest. For example, q[1][2][3] is element (1 * 4 + 2) * 6
                // + 3 = 39 of the block.
                EXPECT_EQ(&q[i][j][k], q.block() + (i * 4 + j) * 6 + k);
                EXPECT_EQ(q[i][j][k], 0);
            }
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 3; ++j)
            for (int k = 0; k <= 4; ++k) {
                EXPECT_EQ(&d[i][j][k], d.block() + (i * 4 + j) * 5 + k);
                EXPECT_EQ(d[i][j][k], 0.0);
            }
    q[2][3][5] = 9;  // the last element is writable
    EXPECT_EQ(q.block()[3 * 4 * 6 - 1], 9);
}

TEST(Alloc3d, ZeroNegativeAndOverflowingSizesGiveNone) {
    struct Case {
        int a, b, c;
        std::string message;
    };
    const Case cases[] = {{0, 2, 2, kSizeZero}, {2, 0, 2, kSizeZero}, {2, 2, 0, kSizeZero},
                          {-3, 2, 2, ""},       {2, 2, -3, ""},       {INT_MAX, INT_MAX, INT_MAX, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.b) + "," + std::to_string(c.c));
        const std::size_t before = alloc_bytes;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(alloc_3d_double(c.a, c.b, c.c).empty());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(alloc_bytes, before);
    }
    // The 4 in the middle only fills the shared Case; the call below passes a and c.
    const Case int4_cases[] = {{0, 4, 5, kSizeZero}, {2, 4, 0, kSizeZero}, {-2, 4, 5, ""},
                               {2, 4, -1, ""},       {INT_MAX, 4, INT_MAX, ""}};
    for (const Case& c : int4_cases) {
        SCOPED_TRACE(std::to_string(c.a) + ",4," + std::to_string(c.c));
        const std::size_t before = alloc_bytes;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(alloc_3d_int4(c.a, c.c).empty());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(alloc_bytes, before);
    }
}

TEST(Alloc3dNamed, AnnouncesThenReportsFailure) {
    array3d<double> a;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(alloc_3d_double_named(1, 2, 3, a, "sed_mass"));
    // The announcement is printed before the sizes are looked at, so it also comes first in the
    // failing calls below.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Allocating 3D variable sed_mass\n");
    EXPECT_FALSE(a.empty());

    testing::internal::CaptureStdout();
    // The table still holds the result of the first call, so this also shows that a failure
    // empties it.
    EXPECT_FALSE(alloc_3d_double_named(1, 0, 3, a, "sed_mass"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Allocating 3D variable sed_mass\n" + kSizeZero + named_failure("sed_mass"));
    EXPECT_TRUE(a.empty());

    testing::internal::CaptureStdout();
    EXPECT_FALSE(alloc_3d_double_named(INT_MAX, INT_MAX, 7, a, "big"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Allocating 3D variable big\n" + named_failure("big"));
}

TEST(ChannelTables, PointSourceAndPumpTables) {
    struct Case {
        int n, m;
        bool pump;
        bool stored;
        std::string message;
    };
    const std::string ps = named_failure("stream_pointsource");
    const std::string pumps = named_failure("stream_pumps");
    // A zero size is handled differently here: the messages are printed, yet the call succeeds and
    // the table has its index 0 in that dimension. Output alone therefore does not mean failure.
    // Negative and overflowing sizes do fail, with the named message only.
    const Case cases[] = {
        {3, 2, false, true, ""},
        {3, 2, true, true, ""},
        {0, 2, false, true, kSizeZero + ps},   // reported, built all the same
        {2, 0, true, true, kSizeZero + pumps},
        {-1, 2, false, false, ps},
        {2, -7, true, false, pumps},
        {INT_MAX, INT_MAX, false, false, ps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " x " + std::to_string(c.m) + (c.pump ? " pump" : " ps"));
        array2d<int> t;
        testing::internal::CaptureStdout();
        const bool stored = c.pump ? alloc_pump_table(t, c.n, c.m) : alloc_pointsource_table(t, c.n, c.m);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(t.empty(), !c.stored);
        // For n = 0 and m = 2 this still checks one row of three zeros.
        if (c.stored) expect_table_layout(t, c.n, c.m);
    }
}

}  // namespace
}  // namespace zorva
