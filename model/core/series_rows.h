// Shared pieces of the time-series and elevation-series readers: checked line
// reading, whole-number words and the refusal message of a bad block.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace zorva {

// Reads the next line through the line reader (replacement applied). 1 read,
// 0 end of file, -1 when longer than `limit` (refusal printed, code 4000).
int read_series_line(std::FILE* in, std::string& line, std::size_t limit, const char* kind,
                     const std::string& file_name);

// Splits a row into blank- or tab-separated words.
std::vector<std::string> row_words(const std::string& line);

// Prints "Error: <what> in row <row> of <kind> series [<name>] in file <file>"
// with the offending line and stores code 4000 (fatal).
void refuse_series_row(const char* what, const char* kind, const std::string& name, int row,
                       const std::string& file_name, const std::string& line);

// Takes the block's name from its name line; false (refused) when longer than
// the name limit.
bool series_name_from_line(std::string line, std::string& name, const char* kind,
                           const std::string& file_name);

}  // namespace zorva
