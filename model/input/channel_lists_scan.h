// Numbers read one at a time from a text file, across lines, as the channel
// hotstart, location-list and point-input readers take them: blanks, tabs and
// line ends separate them; a word that is not a number is reported with its
// line instead of being read again and again.
#pragma once

#include <cstdio>
#include <string>

namespace zorva {

enum class scan_result { number, end, not_number };

class number_scanner {
public:
    explicit number_scanner(std::FILE* in) : in_(in) {}

    scan_result next_int(int& value);
    scan_result next_double(double& value);
    // Passes over the rest of the current line.
    void skip_line();
    // Line of the last word taken (1-based).
    int line() const { return word_line_; }
    const std::string& word() const { return word_; }

private:
    bool next_word();

    std::FILE* in_;
    std::string word_;
    int line_ = 1;
    int word_line_ = 1;
};

// Prints "Error: <what> in file <path> is not a number (line <n>: "<word>")."
// and stops the run.
void refuse_not_number(const number_scanner& scan, const char* what, const std::string& path);

}  // namespace zorva
