// Shared pieces of the time-series and elevation-series readers: the file
// loop, checked line reading, whole-number words and the refusal message of a
// bad block.
#pragma once

#include <cstdio>
#include <functional>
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

// The words and messages of one kind of series block.
struct series_form {
    const char* kind;        // "time" or "elevation"
    const char* start;       // the block's first line, e.g. "ZORVA_TS" (8 characters compared)
    const char* end;         // the block's last line, e.g. "END_TS" (6 characters compared)
    const char* short_row;   // refusal of a row without its numbers
    const char* decreasing;  // refusal of a row whose key is below the row before
};

// Skips to the block's start line and reads its name line into `name`:
// 1 both read, 0 end of file (after the start line `name` stays empty and
// `started` is true), -1 refused.
int read_series_head(std::FILE* in, const series_form& form, const std::string& file_name, std::string& name,
                     bool& started);

// Reads the block's rows up to its end line: `parse` takes a row's key and
// value (false for a short row); keys may not decrease. 1 read (or the file
// ended), -1 a row was refused.
int read_series_rows(std::FILE* in, const series_form& form, const std::string& file_name, const std::string& name,
                     const std::function<bool(const std::string&, double&, double&)>& parse,
                     std::vector<double>& keys, std::vector<double>& values, int& count);

// First row i from `from` on with keys[i] <= x <= keys[i + 1]; -1 when none.
int find_row_interval(const std::vector<double>& keys, int count, int from, double x);

// Linear value between rows i and i + 1 at x; the later value where the two
// rows share a key.
double interpolate_rows(const std::vector<double>& keys, const std::vector<double>& values, int i, double x);

}  // namespace zorva
