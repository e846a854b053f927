// Model output numbers for the instruction reader; see model_number.h.
#include "toolbox/estimation/model_number.h"

#include <algorithm>
#include <cstdint>

#include "common/number_read.h"

namespace toolbox {
namespace {

bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Powers of ten that a double holds exactly.
constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int exact_power_max = 22;
constexpr std::uint64_t exact_mantissa_max = std::uint64_t{1} << 53;
constexpr int mantissa_digits_max = 19;  // decimal digits that always fit in 64 bits
constexpr int exponent_digits_max = 5;   // longer exponents go to the general reader

// The parts of a decimal form, read in one pass: the digits of the mantissa
// as an integer (exact for up to 19 significant digits), the power of ten of
// its last digit, and where the mantissa and the whole form end.
struct DecimalParts {
    std::uint64_t mantissa = 0;
    int scale = 0;
    bool negative = false;
    bool exact = true;              // false when only the general reader can convert it
    const char* mantissa_end = nullptr;
    const char* end = nullptr;      // nullptr when there is no number
};

// The mantissa is kept in a local, so that the character reads cannot be
// taken for writes to it.
const char* take_digits(const char* p, const char* end, std::uint64_t& mantissa) {
    std::uint64_t m = mantissa;
    for (; p < end && is_digit(*p); ++p) m = m * 10 + static_cast<std::uint64_t>(*p - '0');  // wraps; see exact
    mantissa = m;
    return p;
}

// Significant digits between `from` and `to`: leading zeros and the point
// do not count.
long significant_digits(const char* from, const char* to) {
    while (from < to && (*from == '0' || *from == '.')) ++from;
    long n = 0;
    for (; from < to; ++from) n += *from != '.';
    return n;
}

const char* read_exponent(const char* p, const char* end, DecimalParts& d) {
    if (p >= end || (*p != 'e' && *p != 'E')) return p;
    const char* q = p + 1;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) negative = *q++ == '-';
    const char* first = q;
    int exponent = 0;
    for (; q < end && is_digit(*q); ++q) {
        if (q - first < exponent_digits_max) exponent = exponent * 10 + (*q - '0');
    }
    if (q == first) return p;  // "1e" and "1e+" end before the e
    if (q - first > exponent_digits_max) d.exact = false;
    d.scale += negative ? -exponent : exponent;
    return q;
}

DecimalParts read_parts(const char* begin, const char* end) {
    DecimalParts d;
    const char* p = begin;
    if (p < end && (*p == '+' || *p == '-')) d.negative = *p++ == '-';
    const char* mantissa_begin = p;
    p = take_digits(p, end, d.mantissa);
    long mantissa_digits = p - mantissa_begin;
    if (p < end && *p == '.') {
        const char* fraction = p + 1;
        p = take_digits(fraction, end, d.mantissa);
        d.scale = -static_cast<int>(std::min<long>(p - fraction, 1L << 20));
        mantissa_digits += p - fraction;
    }
    if (mantissa_digits == 0) return d;
    if (mantissa_digits > mantissa_digits_max && significant_digits(mantissa_begin, p) > mantissa_digits_max) {
        d.exact = false;
    }
    d.mantissa_end = p;
    d.end = read_exponent(p, end, d);
    return d;
}

bool starts_with_word(const char* p, const char* end, const char* word) {
    for (; *word != '\0'; ++p, ++word) {
        if (p >= end || (*p | 0x20) != *word) return false;
    }
    return true;
}

// "nan", "inf" or [sign] digits and dots followed by "#".
bool is_non_finite_form(const char* p, const char* end) {
    if (p < end && (*p == '+' || *p == '-')) ++p;
    if (starts_with_word(p, end, "nan") || starts_with_word(p, end, "inf")) return true;
    while (p < end && (is_digit(*p) || *p == '.')) ++p;
    return p < end && *p == '#';
}

}  // namespace

ModelNumber ReadModelNumber(std::string_view text, double& value, std::size_t& used) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const DecimalParts d = read_parts(begin, end);
    if (d.end == nullptr) return is_non_finite_form(begin, end) ? ModelNumber::non_finite : ModelNumber::none;
    // A #-form reads as its leading digits ("1." of "1.#QNAN"): the mantissa,
    // with any further digits and dots, must not run into a "#".
    const char* after = d.mantissa_end;
    while (after < end && (is_digit(*after) || *after == '.')) ++after;
    if (after < end && *after == '#') return ModelNumber::non_finite;
    double v = 0.0;
    if (d.exact && d.mantissa == 0) {
        v = d.negative ? -0.0 : 0.0;
    } else if (d.exact && d.mantissa <= exact_mantissa_max && d.scale >= -exact_power_max &&
               d.scale <= exact_power_max) {
        // Both operands are exact doubles, so the one product or quotient is
        // the correctly rounded value.
        const double m = static_cast<double>(d.mantissa);
        v = d.scale >= 0 ? m * exact_powers[d.scale] : m / exact_powers[-d.scale];
        if (d.negative) v = -v;
    } else {
        std::size_t general_used = 0;
        if (!rt::read_decimal(std::string_view(begin, static_cast<std::size_t>(d.end - begin)), v, general_used)) {
            return ModelNumber::none;
        }
    }
    value = v;
    used = static_cast<std::size_t>(d.end - begin);
    return ModelNumber::read;
}

}  // namespace toolbox
