// Shared pieces of the time-series and elevation-series readers: the file
// loop, checked line reading, whole-number words and the refusal message of a
// bad block.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace zorva {

// Reads every block of the series file `file_name` with `read_block` (1 a
// block read, 0 end of file, -1 refused) and prints how many were read. The
// count; 0 when the file cannot be opened (message printed); -1 when a block
// was refused. `kind` is "time" or "elevation".
int read_series_file(const std::string& file_name, const char* kind,
                     int (*read_block)(std::FILE* in, const std::string& file_name));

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
