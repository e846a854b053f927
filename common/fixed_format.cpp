// Fixed-point numbers of the grid writers ("%6.2lf" and the like) without a
// format walk. The value is scaled in extended precision, where a double
// times 10^precision (precision <= 3) is exact, so rounding (to nearest, ties
// to even, as the C formatter does) sees the value's exact decimal expansion.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "common/print_format.h"

namespace rt {

namespace {

constexpr int fast_max_precision = 3;
constexpr double fast_max_magnitude = 1e15;
constexpr bool exact_scaling = std::numeric_limits<long double>::digits >= 64;

// Copies `text` right-aligned in `width` into out; 0 when it does not fit.
std::size_t place(char* out, std::size_t cap, const char* text, std::size_t len, int width) {
    const std::size_t field =
        width > 0 && static_cast<std::size_t>(width) > len ? static_cast<std::size_t>(width) : len;
    if (field > cap) return 0;
    const std::size_t pad = field - len;
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, text, len);
    return field;
}

std::size_t general_path(char* out, std::size_t cap, double value, int width, int precision) {
    const std::string text = format("%.*f", precision, value);
    return place(out, cap, text.data(), text.size(), width);
}

}  // namespace

std::size_t fixed_to_chars(char* out, std::size_t cap, double value, int width, int precision) {
    if (!exact_scaling || precision < 0 || precision > fast_max_precision || !std::isfinite(value) ||
        std::fabs(value) >= fast_max_magnitude)
        return general_path(out, cap, value, width, precision);
    static constexpr std::uint64_t powers[] = {1, 10, 100, 1000};
    const std::uint64_t scale = powers[precision];
    const long double scaled = std::rint(std::fabs(static_cast<long double>(value)) * scale);
    const auto units = static_cast<std::uint64_t>(scaled);
    std::uint64_t whole = units / scale;
    std::uint64_t fraction = units % scale;

    char text[32];
    char* end = text + sizeof text;
    char* p = end;
    for (int k = 0; k < precision; ++k) {
        *--p = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    if (precision > 0) *--p = '.';
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (std::signbit(value)) *--p = '-';
    return place(out, cap, p, static_cast<std::size_t>(end - p), width);
}

}  // namespace rt
