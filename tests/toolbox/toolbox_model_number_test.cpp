// Tests of the model-output number conversion: the decimal forms it takes,
// the prefix it uses, and values bit for bit equal to the C library's
// correctly rounded conversion, on the fast path and off it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolbox/estimation/model_number.h"

namespace {

using toolbox::ModelNumber;
using toolbox::ReadModelNumber;

// Checks the value and the characters used against strtod on the same text.
void expect_as_strtod(const std::string& text) {
    // The text must start with a decimal number within the range of a double: strtod also skips
    // leading blanks, reads hexadecimal and returns infinity on overflow, where ReadModelNumber
    // answers differently. memcmp compares bits, so -0 and 0 count as different.
    SCOPED_TRACE(text);
    double value = -1.0;
    std::size_t used = 0;
    ASSERT_EQ(ReadModelNumber(text, value, used), ModelNumber::read);
    char* end = nullptr;
    const double expected = std::strtod(text.c_str(), &end);
    EXPECT_EQ(used, static_cast<std::size_t>(end - text.c_str()));
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << value << " != " << expected;
}

TEST(ModelNumber, DecimalFormsAndTheirPrefix) {
    // An unfinished exponent is left out: 1e and 1e+ use one character. 9007199254740993 is 2^53 +
    // 1 and lies halfway between two doubles, as does the long text that starts with 1.000; both
    // go to the even neighbour, 9007199254740992 and 1.
    for (const char* text :
         {"0", "-0", "+0.0e5", "1.", ".5", "+1.5", "-2.5e+003", "1e", "1e+", "1.5e3x", "12.5\r\n", "0.1", "1e22",
          "1e23", "9007199254740993", "123456789012345678901234", "0.000000000000000000000000001234", "1e-400",
          "4.9e-324", "1e5#", "2.5 #note", "2.2250738585072011e-308", "1.7976931348623157e308", "0e999999",
          "1.00000000000000011102230246251565404236316680908203125", "00000000000000000000000042"}) {
        expect_as_strtod(text);
    }
    // -0.0 == 0.0 is true, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit([] {
        double v = 1.0;
        std::size_t used = 0;
        ReadModelNumber("-0.0", v, used);
        return v;
    }()));
}

TEST(ModelNumber, RefusesWhatIsNotADecimalNumber) {
    for (const char* text : {"", ".", "-", "+", "+.e1", "e5", "abc", " 1", "1e400", "-1e99999"}) {
        SCOPED_TRACE(text);
        // The start values 7.0 and 9 show that a refusal leaves both outputs alone. A leading
        // blank is refused, so a caller has to skip blanks first; 1e400 is refused because it
        // overflows.
        double value = 7.0;
        std::size_t used = 9;
        EXPECT_EQ(ReadModelNumber(text, value, used), ModelNumber::none);
        EXPECT_EQ(value, 7.0);
        EXPECT_EQ(used, 9u);
    }
    // A hexadecimal form is its leading 0 only.
    double value = 7.0;
    std::size_t used = 0;
    ASSERT_EQ(ReadModelNumber("0x10", value, used), ModelNumber::read);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(used, 1u);
}

TEST(ModelNumber, RandomValuesInCommonPrintedFormsMatchTheLibrary) {
    unsigned state = 2024;
    const auto next = [&state] {
        // The fixed seed makes a failure repeatable. The low 8 bits are dropped because they
        // repeat quickly in this kind of generator; the 24 bits left, divided by 2^24, give a
        // mantissa from -0.5 to just below 0.5.
        state = state * 1103515245u + 12345u;
        return (state >> 8) & 0xFFFFFF;
    };
    const char* formats[] = {"%.17g", "%.6e", "%.3f", "%.10f", "%g", "%.15e"};
    char text[128];
    for (int k = 0; k < 20000; ++k) {
        const double mantissa = static_cast<double>(next()) / 16777216.0 - 0.5;
        const int exponent = static_cast<int>(next() % 61) - 30;
        std::snprintf(text, sizeof text, formats[k % 6], mantissa * std::pow(10.0, exponent));
        expect_as_strtod(text);
        // An ASSERT that fails in the helper ends only the helper, so the loop has to stop itself.
        if (HasFatalFailure()) return;
    }
}

TEST(ModelNumber, NonFiniteFormsAreToldApart) {
    // A # right after plain digits makes the text non-finite, as in 1#, while 1e5# and 2.5 #note
    // are read as numbers above.
    for (const char* text : {"1.#QNAN", "1.#INF00", "-1.#IND00", "-1.#INF", "nan", "NaN", "-inf", "+Infinity", "1#",
                             "#", "1..5#", "-.#"}) {
        double value = 7.0;
        std::size_t used = 9;
        EXPECT_EQ(ReadModelNumber(text, value, used), ModelNumber::non_finite) << text;
        EXPECT_EQ(value, 7.0);
    }
}

}  // namespace
