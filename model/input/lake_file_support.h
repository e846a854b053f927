// Line and word services of the two card files of the overland surface (the
// overland lake file and the low-spot file): the header test, the card-word
// test and strict number reads that name the file and line on failure.
#pragma once

#include <cstdio>
#include <string>

namespace zorva {

// Longest line of the lake and low-spot files.
inline constexpr std::size_t max_card_file_line = 255;

// Reads the next line of `in` into `line` and counts it in `line_no`. 1 when a
// line was read, 0 at the end of the file, -1 when the line is longer than
// max_card_file_line (refused with a message naming `file_name` and the line).
int read_card_file_line(std::FILE* in, const std::string& file_name, std::string& line, int& line_no);

// True when the line's first word (double quotes allow blanks), in lower
// case, is a leading part of `header` (an empty first word also passes).
bool header_word_passes(const std::string& line, const char* header);

// Removes the leading blanks and the first word from `line`; 0 when that word
// is `card` in any case, 1 otherwise.
int strip_card_word(std::string& line, const char* card);

// The next word of `line` read whole as an integer or a decimal number. False
// when the word is missing or is not a number; the run is then stopped with a
// message naming the value, the card, the line and the file.
struct card_position {
    const char* card;
    int line_no;
    const std::string& file_name;
};
bool take_card_int(std::string& line, const card_position& at, const char* what, int& value);
bool take_card_double(std::string& line, const card_position& at, const char* what, double& value);

}  // namespace zorva
