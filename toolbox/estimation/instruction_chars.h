// Character classes of the instruction reader, shared by the step maker and
// the reader that carries the steps out.
#pragma once

namespace toolbox {

// Characters of a number run: digits, ".", "+", "-", "E" and "e".
inline bool in_number_set(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'E' || c == 'e';
}

// White space as "%lf" skips it.
inline bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace toolbox
