// Number reading shared by every reader: decimal forms only. "inf", "nan",
// "infinity" and hexadecimal forms are not numbers here.
#pragma once

#include <cstddef>
#include <string_view>

namespace rt {

// Reads a decimal floating number at the start of `text` after optional blanks:
// [sign] digits [. digits] [(e|E) [sign] digits], at least one digit in the
// mantissa. On success stores the value and the count of characters used
// (blanks included) and returns true; otherwise returns false and stores nothing.
bool read_decimal(std::string_view text, double& value, std::size_t& used);

// Reads a decimal integer ([sign] digits) the same way. Values outside the range
// of long are refused.
bool read_integer(std::string_view text, long& value, std::size_t& used);

// Whole-word forms: the word must be a number and nothing else.
bool parse_decimal(std::string_view word, double& value);
bool parse_integer(std::string_view word, long& value);

}  // namespace rt
