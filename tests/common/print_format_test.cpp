// Tests of the printing layer: floating conversions with three-digit exponents
// and the 1.#INF family, widths and flags on those forms, pass-through of the
// other conversions, and agreement of the string and stream forms.
#include "common/print_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Compares the exact text produced by the printing layer with expected strings, mostly through
// tables of FloatCase that expect_table passes row by row to run, and otherwise through direct
// calls of rt::format with literal formats. via_stream and via_vformat wrap the two va_list entry
// points, so that one set of arguments can go down every route and be compared. The FixedToChars
// tests use rt::format itself as the reference, so a change in its rules moves both sides there
// and only the literal tables catch it.
const double inf = std::numeric_limits<double>::infinity();
// The sign bit is set explicitly because it selects the printed word: a positive NaN gives
// 1.#QNAN, a negative one -1.#IND.
const double qnan = std::copysign(std::numeric_limits<double>::quiet_NaN(), 1.0);
const double neg_nan = std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0);

struct FloatCase {
    const char* fmt;
    double value;
    const char* expected;
};

// Passes exactly one double, so a table format must hold one floating conversion without a star or
// an L; anything else would read arguments that were never passed.
std::string run(const char* fmt, double value) {
    // The formats come from the table, so the attribute check cannot see them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return rt::format(fmt, value);
#pragma GCC diagnostic pop
}

// Uses EXPECT rather than ASSERT, so a failing row does not hide the rows after it.
void expect_table(const FloatCase* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(run(cases[i].fmt, cases[i].value), cases[i].expected)
            << "format \"" << cases[i].fmt << "\" value " << cases[i].value;
    }
}

TEST(PrintFormat, FiniteFloatingConversionsUseThreeDigitExponents) {
    // Several rows sit on rounding borders. With %.2e, 9.9999999e9 rounds up to 10.00, so the
    // mantissa becomes 1.00 and the exponent moves from 9 to 10. With %.3g, 999.5 rounds to
    // 1e+003, and since the exponent 3 is not below the precision 3, the exponent form is chosen.
    // 0.0001 stays in fixed form because its exponent is -4, while 0.00001234 has -5 and switches.
    const FloatCase cases[] = {
        {"%e", 1500.0, "1.500000e+003"},
        {"%.7E", 2.5, "2.5000000E+000"},
        {"%g", 1e-5, "1e-005"},
        {"%g", 1e20, "1e+020"},
        {"%G", 1e-10, "1E-010"},
        {"%e", 1e300, "1.000000e+300"},
        {"%g", 1e-300, "1e-300"},
        {"%e", DBL_MAX, "1.797693e+308"},
        {"%g", DBL_MIN, "2.22507e-308"},
        {"%e", 4.9406564584124654e-324, "4.940656e-324"},
        {"%.2e", 9.9999999e99, "1.00e+100"},
        {"%.2e", 9.9999999e9, "1.00e+010"},
        {"%.3E", -9.9996e-5, "-1.000E-004"},
        {"%e", 0.0, "0.000000e+000"},
        {"%e", -0.0, "-0.000000e+000"},
        {"%g", -0.0, "-0"},
        {"%f", -0.0, "-0.000000"},
        {"%g", 0.0, "0"},
        {"%g", 0.0001, "0.0001"},
        {"%g", 0.00001234, "1.234e-005"},
        {"%g", 123456.0, "123456"},
        {"%g", 1234567.0, "1.23457e+006"},
        {"%.3g", 999.5, "1e+003"},
        {"%.10g", 1e9, "1000000000"},
        {"%#g", 1.0, "1.00000"},
        {"%#.3g", 1e5, "1.00e+005"},
        {"%#.0e", 3.0, "3.e+000"},
        {"%.0e", 3.0, "3e+000"},
        {"%lf", 2.5, "2.500000"},
        {"%lg", 1e-7, "1e-007"},
        {"%.0f", 1e22, "10000000000000000000000"},
        {"%F", 1.25, "1.250000"},
    };
    expect_table(cases, std::size(cases));
}

TEST(PrintFormat, WidthsAndFlagsCountTheFinalText) {
    // Padding has to be worked out after the exponent has its third digit. 1.500000e+003 is 13
    // characters, so %13e adds nothing and %14e adds one space; counting a two-digit exponent
    // would pad one too many. Zeros go between sign and digits, a minus flag cancels zero padding,
    // and a plus flag wins over a space.
    const FloatCase cases[] = {
        {"%15.4e", 1500.0, "    1.5000e+003"},
        {"%-15.4e|", 1500.0, "1.5000e+003    |"},
        {"%015.4e", -1500.0, "-0001.5000e+003"},
        {"%+015.4e", 1500.0, "+0001.5000e+003"},
        {"% 15.4e", 1500.0, "    1.5000e+003"},
        {"%-015.4e|", 1500.0, "1.5000e+003    |"},
        {"%3e", 1500.0, "1.500000e+003"},
        {"%13e", 1500.0, "1.500000e+003"},
        {"%14e", 1500.0, " 1.500000e+003"},
        {"%+e", 1500.0, "+1.500000e+003"},
        {"% e", 1500.0, " 1.500000e+003"},
        {"%+ e", 1500.0, "+1.500000e+003"},
        {"%+.3g", 0.0001, "+0.0001"},
        {"%12g", 1e-5, "      1e-005"},
        {"%-12G|", 1e20, "1E+020      |"},
        {"%012g", -1e-5, "-000001e-005"},
        {"%10.3f", 3.14159, "     3.142"},
        {"%-10.3f|", 3.14159, "3.142     |"},
        {"%010.3f", -3.14159, "-00003.142"},
        {"%+.1f", 0.0, "+0.0"},
        {"%08.2f", -0.0, "-0000.00"},
    };
    expect_table(cases, std::size(cases));
}

TEST(PrintFormat, NonFiniteValuesUseTheLegacyForms) {
    const FloatCase cases[] = {
        {"%f", inf, "1.#INF00"},
        {"%lf", inf, "1.#INF00"},
        {"%f", -inf, "-1.#INF00"},
        {"%f", qnan, "1.#QNAN0"},
        {"%f", neg_nan, "-1.#IND00"},
        {"%.0f", inf, "1"},
        {"%#.0f", inf, "1."},
        {"%.1f", inf, "1.$"},
        {"%.2f", inf, "1.#J"},
        {"%.3f", inf, "1.#IO"},
        {"%.4f", inf, "1.#INF"},
        {"%.5f", inf, "1.#INF0"},
        {"%.2f", qnan, "1.#R"},
        {"%.3f", neg_nan, "-1.#IO"},
        {"%e", inf, "1.#INF00e+000"},
        {"%E", -inf, "-1.#INF00E+000"},
        {"%e", neg_nan, "-1.#IND00e+000"},
        {"%.2e", inf, "1.#Je+000"},
        {"%g", inf, "1.#INF"},
        {"%G", -inf, "-1.#INF"},
        {"%#g", inf, "1.#INF0"},
        {"%g", qnan, "1.#QNAN"},
        {"%g", neg_nan, "-1.#IND"},
        {"%.1g", inf, "1"},
        {"%.3g", inf, "1.#J"},
        {"%12f", inf, "    1.#INF00"},
        {"%-12f|", inf, "1.#INF00    |"},
        {"%012f", -inf, "-0001.#INF00"},
        {"%+f", inf, "+1.#INF00"},
        {"% g", inf, " 1.#INF"},
        {"%+g", qnan, "+1.#QNAN"},
        {"%10g", neg_nan, "   -1.#IND"},
        {"%15e", inf, "  1.#INF00e+000"},
    };
    expect_table(cases, std::size(cases));
}

#if defined(__x86_64__) || defined(__i386__)
// Limited to x86, where an invalid operation yields a NaN with the sign bit set; other processors
// may give a positive one, which would print as 1.#QNAN.
TEST(PrintFormat, InvalidOperationsPrintAsIndefinite) {
    // volatile forces the subtraction and the product to happen at run time; a NaN folded by the
    // compiler could carry another sign.
    volatile double big = inf;
    volatile double zero = 0.0;
    EXPECT_EQ(rt::format("%g %f", big - big, zero * big), "-1.#IND -1.#IND00");
}
#endif

TEST(PrintFormat, LongDoubleAndStarArgumentsFollowTheSameRules) {
    EXPECT_EQ(rt::format("%Le", 1500.0L), "1.500000e+003");
    EXPECT_EQ(rt::format("%.3Lg", 1e-20L), "1e-020");
    EXPECT_EQ(rt::format("%LG", static_cast<long double>(-inf)), "-1.#INF");
    // The stars take width and then precision ahead of the value. 1.50e+003 has 9 characters, so
    // width 12 adds three spaces, and a negative width puts them on the right.
    EXPECT_EQ(rt::format("%*.*e|", 12, 2, 1500.0), "   1.50e+003|");
    EXPECT_EQ(rt::format("%*.*e|", -12, 2, 1500.0), "1.50e+003   |");
    EXPECT_EQ(rt::format("%.*f", -3, 1.5), "1.500000");  // negative precision: none
}

TEST(PrintFormat, LongResultsAreComplete) {
    const std::string wide = rt::format("%.400e", 1.0);
    // One digit, the point, 400 decimals and the five characters of e+000 make 407.
    EXPECT_EQ(wide.size(), 407u);
    EXPECT_EQ(wide.substr(wide.size() - 6), "0e+000");
    char expected[400];
    // The C library can serve as the reference here because fixed notation of a finite value has
    // no exponent to differ in. 1e300 has 301 digits before the point, so with the point and 20
    // decimals the text takes 322 characters and fits the buffer.
    std::snprintf(expected, sizeof expected, "%.20f", 1e300);
    EXPECT_EQ(rt::format("%.20f", 1e300), expected);
    EXPECT_EQ(rt::format("%500e", 1.0).size(), 500u);
    EXPECT_EQ(rt::format("%300s|", "x").size(), 301u);
}

TEST(PrintFormat, OtherConversionsPassThroughAsInC) {
    const std::size_t seven = 7;
    // Arguments of different sizes share one call, so a conversion that fetched the wrong type
    // could also spoil those after it.
    EXPECT_EQ(rt::format("%d|%5s|%-4c|%x|%ld|%lld|%zu|%05.1f|%%|%+i|%.3s|%*d|%-*d|%.*e", 42, "ab",
                         'z', 255u, 123456789L, -5LL, seven, 2.3, 7, "abcdef", 4, 9, 3, 8, 2,
                         1500.0),
              "42|   ab|z   |ff|123456789|-5|7|002.3|%|+7|abc|   9|8  |1.50e+003");
    // Ints for %hhd and %hu on purpose: the printer narrows them as C does.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat"
#endif
    // 300 narrowed to a signed char is 300 - 256 = 44, and 65537 narrowed to an unsigned short is
    // 1. 4000000000 is above INT_MAX, so it would print as negative if read as signed.
    EXPECT_EQ(rt::format("%hhd %hu %#o %#X %8.3d %-6i| % d %u %05d", 300, 65537, 8, 255, -12, 5,
                         3, 4000000000u, -42),
              "44 1 010 0XFF     -012 5     |  3 4000000000 -0042");
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
    EXPECT_EQ(rt::format("%jd %td %lu %llx", static_cast<intmax_t>(-9), static_cast<ptrdiff_t>(-3),
                         123ul, 0xABCDEFull),
              "-9 -3 123 abcdef");
    int object = 0;
    char pointer[64];
    // The text of %p is left to the C library, so the expectation is taken from it rather than
    // written out.
    std::snprintf(pointer, sizeof pointer, "%p", static_cast<void*>(&object));
    EXPECT_EQ(rt::format("%p", static_cast<void*>(&object)), pointer);
    EXPECT_EQ(rt::format("no conversions"), "no conversions");
    // Percent signs inside a string argument must come out as they are, not be read as
    // conversions.
    EXPECT_EQ(rt::format("%s", "%d %e text from a file"), "%d %e text from a file");
}

std::string via_stream(int& count, const char* fmt, ...) ZORVA_PRINTF_LIKE(2, 3);

// Prints to a temporary file and reads it back, handing the printer's return value out through
// count. If no file can be made, count keeps its old value and the returned text fails the
// caller's comparison.
std::string via_stream(int& count, const char* fmt, ...) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return "<no temporary file>";
    va_list args;
    va_start(args, fmt);
    count = rt::vfprint(file, fmt, args);
    va_end(args);
    // A stream that was written must be repositioned before it is read; this also flushes what is
    // still buffered.
    std::rewind(file);
    std::string text;
    char buf[512];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) text.append(buf, n);
    std::fclose(file);
    return text;
}

std::string via_vformat(const char* fmt, ...) ZORVA_PRINTF_LIKE(1, 2);

std::string via_vformat(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = rt::vformat(fmt, args);
    va_end(args);
    return text;
}

TEST(PrintFormat, StringAndStreamFormsAgree) {
    // Longer than the 512-byte read buffer of via_stream, so the text also has to survive being
    // put together from several pieces.
    const std::string long_name(3000, 'n');
    const std::string expected =
        rt::format("%5d %12.4e %g %f %s|%-8s|", -3, 1500.0, -inf, neg_nan, long_name.c_str(), "x");
    int count = 0;
    const std::string written = via_stream(count, "%5d %12.4e %g %f %s|%-8s|", -3, 1500.0, -inf,
                                           neg_nan, long_name.c_str(), "x");
    EXPECT_EQ(written, expected);
    EXPECT_EQ(count, static_cast<int>(expected.size()));
    EXPECT_EQ(via_vformat("%5d %12.4e %g %f %s|%-8s|", -3, 1500.0, -inf, neg_nan,
                          long_name.c_str(), "x"),
              expected);
    // Agreement alone would hold if all forms made the same mistake, so the start of the text is
    // pinned as well.
    EXPECT_EQ(expected.substr(0, 40), "   -3  1.5000e+003 -1.#INF -1.#IND00 nnn");
}

TEST(PrintFormat, FprintToAFailingStreamReportsAnError) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // A null name keeps the same file and changes only the mode, so that writing fails. The stream
    // is the same object as before, which is why it is closed once, through read_only.
    std::FILE* read_only = std::freopen(nullptr, "r", file);
    ASSERT_NE(read_only, nullptr);
    EXPECT_LT(rt::fprint(read_only, "%e", 1.0), 0);
    std::fclose(read_only);
}

}  // namespace

// The grid writers' fixed-point path prints what the general path prints,
// exact ties and rounding carries included.
TEST(FixedToChars, MatchesTheGeneralFormatter) {
    // 0.125 at two decimals and 0.5, 1.5 and 2.5 at none are exact ties; 2.675 and 1.005 only look
    // like ties, since binary cannot hold them exactly. 9.995 at one decimal carries into a new
    // digit, 10.0, and -0.001 at two must keep its sign although its digits are all zero.
    const double values[] = {0.0,     -0.0,   0.125, 0.375,    2.675,  1.005,   0.5,       1.5,      2.5,
                             -0.001,  9.995,  99.995, 123456.789, -9999.99, 1e-300, 999999999999999.0,
                             1e15,    -3.5e20, 0.1 + 0.2};
    for (const double v : values) {
        for (int precision = 0; precision <= 4; ++precision) {
            for (const int width : {0, 6, 12}) {
                char out[400];
                const std::size_t n = rt::fixed_to_chars(out, sizeof out, v, width, precision);
                EXPECT_EQ(std::string(out, n), rt::format("%*.*lf", width, precision, v))
                    << v << " " << width << " " << precision;
            }
        }
    }
    std::uint32_t seed = 12345;
    for (int k = 0; k < 20000; ++k) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on each run.
        seed = seed * 1664525u + 1013904223u;
        // Gives values from -524288 up to just below 524288 in steps of 1/4096, all exact in a
        // double. The low 12 bits of the seed go through all 4096 patterns before repeating, so
        // 20000 draws meet each fraction at least four times, including the two-decimal ties .125,
        // .375, .625 and .875.
        const double v = (static_cast<double>(seed) - 2147483648.0) / 4096.0;
        char out[64];
        const std::size_t n = rt::fixed_to_chars(out, sizeof out, v, 6, 2);
        // ASSERT stops at the first mismatch instead of reporting up to 20000 of them.
        ASSERT_EQ(std::string(out, n), rt::format("%6.2lf", v)) << v;
    }
}

TEST(FixedToChars, NonFiniteValuesAndShortBuffers) {
    char out[64];
    std::size_t n = rt::fixed_to_chars(out, sizeof out, inf, 6, 2);
    EXPECT_EQ(std::string(out, n), rt::format("%6.2lf", inf));
    n = rt::fixed_to_chars(out, sizeof out, std::nan(""), 6, 2);
    EXPECT_EQ(std::string(out, n), rt::format("%6.2lf", std::nan("")));
    // 12.5 needs six characters at this width, so a buffer of three gives length 0 rather than a
    // shortened text.
    EXPECT_EQ(rt::fixed_to_chars(out, 3, 12.5, 6, 2), 0u);
}
