// The one printing layer of all three programs. It takes printf formats and
// arguments and writes numbers in the forms every output file of this system
// uses: exponents with at least three digits (1.500000e+003) and non-finite
// values as 1.#INF, -1.#INF, -1.#IND or 1.#QNAN, padded with zeros to the
// precision (1.#INF00 for "%lf"); field widths count these forms.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>

#if defined(__GNUC__)
#define ZORVA_PRINTF_LIKE(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define ZORVA_PRINTF_LIKE(fmt_index, first_arg)
#endif

namespace rt {

// Formats into a string.
std::string format(const char* fmt, ...) ZORVA_PRINTF_LIKE(1, 2);
std::string vformat(const char* fmt, va_list args);

// Writes to a stream; returns the number of bytes written or a negative value.
int fprint(std::FILE* out, const char* fmt, ...) ZORVA_PRINTF_LIKE(2, 3);
int vfprint(std::FILE* out, const char* fmt, va_list args);

// Writes to standard output.
int print(const char* fmt, ...) ZORVA_PRINTF_LIKE(1, 2);

// Writes `value` into `out` as "%<width>.<precision>lf" prints it (right
// aligned, at most `cap` characters, no terminating zero) and returns the
// number of characters written, or 0 when `cap` is too small. For the long
// runs of numbers in grid files: no format is parsed and nothing is allocated
// for precisions 0 to 3 and magnitudes below 1e15; other values take the
// general path above.
std::size_t fixed_to_chars(char* out, std::size_t cap, double value, int width, int precision);

}  // namespace rt
