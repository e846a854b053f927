// Parameter replacement: tags in square brackets in the lines the model reads
// are replaced by the current values of the replace pairs. Called by the line
// reader (every line), the project-file reader (REPLACE_PARAMS, REPLACE_LINE,
// REPLACE_VALS) and the calibration objective (trial values).
#pragma once

#include <cstddef>
#include <list>
#include <string>

namespace zorva {

// Limits of a replace pair: the tag with its brackets, the print format, a
// line of the replace-parameter file, a line of the value file.
inline constexpr std::size_t max_tag_length = 27;
inline constexpr std::size_t max_format_length = 11;
inline constexpr std::size_t max_pair_line_length = 254;
inline constexpr std::size_t max_value_line_length = 1023;
// Longest line that replacement may produce (the line reader's limit).
inline constexpr std::size_t max_replaced_line_length = 19999;

struct replace_pair {
    std::string tag;     // "[NAME]", brackets included
    int tag_len = 0;
    std::string format;  // one integer or one floating conversion with literal text
    int type = 0;        // 0 integer, 1 double
    double dvalue = 0.0;
    int ivalue = 0;
};

// The process-wide pair list, in file order; emptied by free_replace_pairs.
extern std::list<replace_pair>& replace_pair_list;  // a member of process_mem
// 1 once values have been loaded; read_line then filters every line.
extern int& replace_on;  // a member of process_mem
// Line of the value file (from 0) that holds the values; REPLACE_LINE n sets n - 1.
extern int& replace_line_number;  // a member of process_mem

// Reads the replace-parameter file and appends its pairs. 0, or -1 after a message.
int read_replace_params(const std::string& file_name);
// Appends the pair described by one line of that file. 0, or -1 after a message.
int parse_replace_pair(const std::string& line);
// Reads the chosen line of the value file into the pairs and switches
// replacement on. 0, or -1 after a message.
int read_replace_vals(const std::string& file_name);
// Sets every pair's value from a value line, in list order (missing values 0).
void parse_replace_vals(std::string line);

// True when `format` is literal text plus exactly one integer (%d, %i) or
// floating (%f, %lf, %e, %g and their forms) conversion with optional flags,
// width and precision; `type` gets 0 or 1. Used for every pair's format.
bool replace_format_is_safe(const std::string& format, int& type);

// Replaces every tag of the pair list found in `line`; returns 0. A tag that
// no pair has is reported with the line and left in place; a replacement that
// would make the line longer than max_replaced_line_length is reported and
// not made.
int replace_in_line(std::string& line);
// Replaces the tag starting at `pos` when a pair has it; `length` gets the new
// length. 1 when replaced, 0 when no pair has the tag, -1 when the
// replacement was refused (line too long; reported).
int replace_pair_at(std::string& line, std::size_t pos, std::size_t& length);

// Empties the pair list (end of every run). replace_on and replace_line_number
// keep their values.
void free_replace_pairs();

}  // namespace zorva
