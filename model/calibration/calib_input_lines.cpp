// Numbered lines and number words of the calibration input files (see
// calib_input_lines.h).
#include "model/calibration/calib_input_lines.h"

#include <climits>
#include <cstdarg>

#include "common/number_read.h"
#include "model/core/line_reader.h"

namespace zorva {

// Feeds a calibration reader its file line by line: next() fetches and counts a line,
// take_number() and take_count() read words from it, and refuse() reports a fault under the number
// of the line last read. The word functions fail silently, leaving the message to the caller. The
// stream is borrowed and not closed here.
calib_lines::calib_lines(std::FILE* in, std::string file_name, const char* kind)
    : in_(in), file_name_(std::move(file_name)), kind_(kind) {}

bool calib_lines::next(std::string& line, const char* what) {
    if (!read_whole_line(line, in_)) {
        rt::print("Error: the %s %s ends after line %d; %s was expected.\n", kind_, file_name_.c_str(),
                  line_number_, what);
        return false;
    }
    ++line_number_;
    // Counted already, so the refusal names the long line itself; exactly 19999 characters still
    // pass.
    if (line.size() > max_calib_line_length)
        return refuse("the line is longer than %d characters", static_cast<int>(max_calib_line_length));
    return true;
}

bool calib_lines::refuse(const char* fmt, ...) const {
    va_list args;
    va_start(args, fmt);
    const std::string message = rt::vformat(fmt, args);
    va_end(args);
    rt::print("Error: line %d of the %s %s: %s.\n", line_number_, kind_, file_name_.c_str(), message.c_str());
    return false;
}

bool take_number(std::string& line, double& value) {
    std::string word;
    return next_word(word, line) && rt::parse_decimal(word, value);
}

bool take_count(std::string& line, int& value) {
    std::string word;
    long n = 0;
    // The range is tested before the narrowing cast: with a 64-bit long, 3000000000 is refused,
    // not wrapped.
    if (!next_word(word, line) || !rt::parse_integer(word, n) || n < INT_MIN || n > INT_MAX) return false;
    value = static_cast<int>(n);
    return true;
}

}  // namespace zorva
