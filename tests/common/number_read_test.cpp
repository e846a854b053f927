// Tests of the decimal number readers: accepted and refused forms, the count
// of characters used, range limits, and that a refusal stores nothing.
#include "common/number_read.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

// One text for the reader with its expected outcome; used counts from the start of the text,
// skipped blanks included, and value and used mean nothing when ok is false.
struct DecimalCase {
    const char* text;
    bool ok;
    double value;
    std::size_t used;
};

// The reader takes the longest prefix that is a decimal number and leaves the rest: "  -3.5e2x"
// uses two blanks and six characters, 8 in all, and an exponent without digits is left unread, so
// "1e+" gives 1 with 1 used. Spaces and tabs may lead, a newline may not. Too small a number reads
// as 0, too large a one is refused.
TEST(NumberRead, ReadDecimalAcceptsDecimalFormsOnly) {
    const DecimalCase cases[] = {
        {"12", true, 12.0, 2},
        {"  -3.5e2x", true, -350.0, 8},
        {"\t+.5", true, 0.5, 4},
        {"5.", true, 5.0, 2},
        {"0.1", true, 0.1, 3},
        {"1E-3,", true, 0.001, 4},
        {"1e", true, 1.0, 1},
        {"1e+", true, 1.0, 1},
        {"2e-x", true, 2.0, 1},
        {"0x1p3", true, 0.0, 1},
        {"1e-400", true, 0.0, 6},
        {"1.7976931348623157e308", true, 1.7976931348623157e308, 22},
        {"", false, 0, 0},
        {"   ", false, 0, 0},
        {".", false, 0, 0},
        {"-", false, 0, 0},
        {"+.e3", false, 0, 0},
        {"e5", false, 0, 0},
        {"inf", false, 0, 0},
        {"-infinity", false, 0, 0},
        {"nan", false, 0, 0},
        {"1e400", false, 0, 0},
        {"-1e400", false, 0, 0},
        {"\n5", false, 0, 0},
    };
    for (const DecimalCase& c : cases) {
        // No case expects -777 or 999, so a store made during a refusal shows up.
        double value = -777.0;
        std::size_t used = 999;
        EXPECT_EQ(rt::read_decimal(c.text, value, used), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
            EXPECT_EQ(used, c.used) << '"' << c.text << '"';
        } else {
            EXPECT_EQ(value, -777.0) << '"' << c.text << '"';
            EXPECT_EQ(used, 999u) << '"' << c.text << '"';
        }
    }
}

TEST(NumberRead, ReadDecimalKeepsSignOfZeroAndReadsLongMantissas) {
    double value = 1.0;
    std::size_t used = 0;
    ASSERT_TRUE(rt::read_decimal("-0", value, used));
    // Since -0.0 == 0.0, comparing values would not notice a lost sign.
    EXPECT_TRUE(std::signbit(value));
    // The digits before the point make 1e99, which e-99 scales back to 1; the .5 adds only 5e-100,
    // far below double precision, so exactly 1.0 is expected. The 5 taken off the length below is
    // " rest".
    const std::string long_text = "1" + std::string(99, '0') + ".5e-99 rest";
    ASSERT_TRUE(rt::read_decimal(long_text, value, used));
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(used, long_text.size() - 5);
    // Text without a terminator: the view ends inside a longer buffer.
    const char buffer[] = "123456";
    // Reading past the view would give 123456 with 6 used.
    ASSERT_TRUE(rt::read_decimal(std::string_view(buffer, 3), value, used));
    EXPECT_EQ(value, 123.0);
    EXPECT_EQ(used, 3u);
}

// Leading and trailing blanks are refused here, and so is "1e", from which read_decimal takes the
// 1.
TEST(NumberRead, ParseDecimalNeedsTheWholeWord) {
    double value = -777.0;
    EXPECT_TRUE(rt::parse_decimal("1.5", value));
    EXPECT_EQ(value, 1.5);
    EXPECT_TRUE(rt::parse_decimal("-2.5E+3", value));
    EXPECT_EQ(value, -2500.0);
    for (const char* word : {"0x1p3", "1e", "1.5 ", " 1.5", "1.5x", "", "inf", "NaN", "1,5"}) {
        value = -777.0;
        EXPECT_FALSE(rt::parse_decimal(word, value)) << '"' << word << '"';
        EXPECT_EQ(value, -777.0) << '"' << word << '"';
    }
}

// The text is a std::string because the cases at the limits of long are built at run time.
struct IntegerCase {
    std::string text;
    bool ok;
    long value;
    std::size_t used;
};

TEST(NumberRead, ReadIntegerAcceptsTheRangeOfLong) {
    const std::string max_text = std::to_string(LONG_MAX);
    const std::string min_text = std::to_string(LONG_MIN);
    std::string above = max_text;
    // LONG_MAX ends in 7 and LONG_MIN in 8 for 32-bit and 64-bit long alike, so raising the last
    // digit needs no carry and lands just one outside the range: 2147483647 becomes 2147483648.
    ++above.back();
    std::string below = min_text;
    ++below.back();
    const IntegerCase cases[] = {
        {"42", true, 42, 2},
        {"  -17abc", true, -17, 5},
        {"\t+8", true, 8, 3},
        {"12.5", true, 12, 2},
        {"007", true, 7, 3},
        {max_text, true, LONG_MAX, max_text.size()},
        {min_text, true, LONG_MIN, min_text.size()},
        {above, false, 0, 0},
        {below, false, 0, 0},
        {"99999999999999999999999", false, 0, 0},
        {"", false, 0, 0},
        {"+", false, 0, 0},
        {"-", false, 0, 0},
        {"+-5", false, 0, 0},
        {"x1", false, 0, 0},
        {".5", false, 0, 0},
    };
    for (const IntegerCase& c : cases) {
        long value = -777;
        std::size_t used = 999;
        EXPECT_EQ(rt::read_integer(c.text, value, used), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.value : -777) << '"' << c.text << '"';
        EXPECT_EQ(used, c.ok ? c.used : 999u) << '"' << c.text << '"';
    }
}

// "12.5" fails here although read_integer takes 12 from it, because characters are left over.
TEST(NumberRead, ParseIntegerNeedsTheWholeWord) {
    long value = -777;
    EXPECT_TRUE(rt::parse_integer("-4", value));
    EXPECT_EQ(value, -4);
    EXPECT_TRUE(rt::parse_integer("+15", value));
    EXPECT_EQ(value, 15);
    for (const char* word : {"12.5", "1e3", "0x10", " 3", "3 ", "", "-"}) {
        value = -777;
        EXPECT_FALSE(rt::parse_integer(word, value)) << '"' << word << '"';
        EXPECT_EQ(value, -777) << '"' << word << '"';
    }
}

}  // namespace
