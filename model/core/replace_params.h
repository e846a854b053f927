// Parameter replacement: bracketed tags in lines read by read_line are
// replaced by the current values of the replacement pairs.
#pragma once

#include <string>

namespace zorva {

// 1 once replacement values have been loaded; read_line then filters every line.
extern int replace_on;

// Replaces every tag of the pair list found in `line`; returns 0.
int replace_in_line(std::string& line);

}  // namespace zorva
