// Decimal number reading for every reader of input files: accepts only plain
// decimal forms and refuses "inf", "nan", hexadecimal and overflowing values.
#include "common/number_read.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace rt {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_blanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return i;
}

std::size_t skip_digits(std::string_view text, std::size_t i) {
    while (i < text.size() && is_digit(text[i])) ++i;
    return i;
}

// Length of the decimal floating form at `start`, or 0 when there is none.
std::size_t decimal_length(std::string_view text, std::size_t start) {
    std::size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t int_begin = i;
    i = skip_digits(text, i);
    std::size_t mantissa_digits = i - int_begin;
    if (i < text.size() && text[i] == '.') {
        const std::size_t frac_begin = i + 1;
        const std::size_t frac_end = skip_digits(text, frac_begin);
        mantissa_digits += frac_end - frac_begin;
        i = frac_end;
    }
    if (mantissa_digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t exp_end = skip_digits(text, j);
        if (exp_end > j) i = exp_end;
    }
    return i - start;
}

// Converts accepted decimal text with the C library, which rounds correctly.
double convert(std::string_view number) {
    char small[64];
    if (number.size() < sizeof small) {
        number.copy(small, number.size());
        small[number.size()] = '\0';
        return std::strtod(small, nullptr);
    }
    const std::string copy(number);
    return std::strtod(copy.c_str(), nullptr);
}

}  // namespace

bool read_decimal(std::string_view text, double& value, std::size_t& used) {
    const std::size_t start = skip_blanks(text);
    const std::size_t len = decimal_length(text, start);
    if (len == 0) return false;
    const double v = convert(text.substr(start, len));
    if (std::isinf(v)) return false;
    value = v;
    used = start + len;
    return true;
}

bool read_integer(std::string_view text, long& value, std::size_t& used) {
    std::size_t start = skip_blanks(text);
    std::size_t i = start;
    if (i < text.size() && text[i] == '+') {
        ++i;
        start = i;  // from_chars takes '-' but not '+'
    } else if (i < text.size() && text[i] == '-') {
        ++i;
    }
    const std::size_t end = skip_digits(text, i);
    if (end == i) return false;
    long v = 0;
    const auto result = std::from_chars(text.data() + start, text.data() + end, v);
    if (result.ec != std::errc() || result.ptr != text.data() + end) return false;
    value = v;
    used = end;
    return true;
}

namespace {

// The whole word read by `read`; nothing stored unless it is all one number.
template <class T>
bool parse_whole(std::string_view word, T& value, bool (*read)(std::string_view, T&, std::size_t&)) {
    if (word.empty() || word[0] == ' ' || word[0] == '\t') return false;
    T v{};
    std::size_t used = 0;
    if (!read(word, v, used) || used != word.size()) return false;
    value = v;
    return true;
}

}  // namespace

bool parse_decimal(std::string_view word, double& value) { return parse_whole(word, value, read_decimal); }

bool parse_integer(std::string_view word, long& value) { return parse_whole(word, value, read_integer); }

}  // namespace rt
