// Conversion of the numbers that the instruction reader takes from model
// output files: the decimal forms of rt::read_decimal only, converted with
// correct rounding (short numbers exactly by one product or quotient), and
// the non-finite forms that a failed model writes told apart.
#pragma once

#include <cstddef>
#include <string_view>

namespace toolbox {

enum class ModelNumber {
    read,        // a decimal number; value and used are stored
    none,        // no number, or one that overflows; nothing is stored
    non_finite,  // "nan" or "inf" in any case, signed or not, or a #-form
                 // such as 1.#QNAN, 1.#INF00 or -1.#IND00; nothing is stored
};

// Reads [sign] digits [. digits] [(e|E) [sign] digits] (at least one mantissa
// digit) at the very start of `text`, the longest such prefix.
ModelNumber ReadModelNumber(std::string_view text, double& value, std::size_t& used);

}  // namespace toolbox
