// Reads one line of a keyword file against a scan pattern such as
// " lambda %d" or " write %98s %128s %98s": a blank in the pattern skips any
// white space, other characters must match, %d reads a decimal integer, %lg
// and %lf a decimal number and %Ns a word. Used by the settings and signals
// readers of the global search.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace toolbox {

struct ScanField {
    long integer = 0;
    double number = 0.0;
    std::string word;
    bool too_long = false;  // a word longer than the pattern's width
};

// Returns the number of fields read (stopping at the first that fails); the
// fields read are left in `fields`.
int ScanPattern(std::string_view text, std::string_view pattern, std::vector<ScanField>& fields);

// Splits text into lines (without their line ends).
std::vector<std::string> SplitLines(const std::string& text);

// True for a line that begins with "#" or "%" (a comment line).
inline bool IsCommentLine(const std::string& line) {
    return !line.empty() && (line[0] == '#' || line[0] == '%');
}

}  // namespace toolbox
