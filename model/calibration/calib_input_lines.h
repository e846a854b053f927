// The lines of a calibration input file (the Monte Carlo input file, the
// observation file) taken one by one with their numbers, so that every
// refusal names the file and the line. Used by the readers of those files.
#pragma once

#include <cstdio>
#include <string>

#include "common/print_format.h"

namespace zorva {

// Longest line of a calibration input file; a longer one is refused, not cut.
inline constexpr std::size_t max_calib_line_length = 19999;

class calib_lines {
public:
    // `kind` names the file in messages ("observation file").
    calib_lines(std::FILE* in, std::string file_name, const char* kind);

    // The next line (replacement applied while it is on); false after a
    // message when the file ends (`what` tells what was expected) or the line
    // is too long.
    bool next(std::string& line, const char* what);

    // Prints "Error: line N of the <kind> <file>: <message>\n"; returns false.
    bool refuse(const char* fmt, ...) const ZORVA_PRINTF_LIKE(2, 3);

    const std::string& file_name() const { return file_name_; }
    int line_number() const { return line_number_; }

private:
    std::FILE* in_;
    std::string file_name_;
    const char* kind_;
    int line_number_ = 0;
};

// The next word of `line` as a whole decimal number (integer) or false.
bool take_number(std::string& line, double& value);
bool take_count(std::string& line, int& value);

}  // namespace zorva
