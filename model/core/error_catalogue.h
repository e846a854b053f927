// The numbered message catalogue of the model's errors and warnings: one entry
// per code 1..130 with its printf format and the record fields it prints.
// Used by report_error and by tests that render a code's message.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/core/error_record.h"

namespace zorva {

// Which record field fills a conversion of the format.
enum class msg_arg : unsigned char { none, text1, text2, int1, int2 };

enum class msg_kind : unsigned char { error, warning, silent };

struct catalogue_entry {
    std::int32_t code;
    msg_kind kind;                // warning: the run goes on after the message
    const char* format;           // nullptr: the code has no message
    std::array<msg_arg, 3> args;  // fields in the order the format uses them
};

inline constexpr std::int32_t first_catalogue_code = 1;
inline constexpr std::int32_t last_catalogue_code = 130;

// The entry of `code`, or nullptr when the code is outside 1..130.
const catalogue_entry* find_catalogue_entry(std::int32_t code);

// The catalogue message of `code` filled with the record's arguments; empty
// for codes without a message. Arguments are never used as formats.
std::string render_error_message(std::int32_t code, const error_record& rec);

}  // namespace zorva
