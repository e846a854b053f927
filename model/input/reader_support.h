// Small services of the soil, groundwater and initial-state readers: the
// announce line (console unless super-quiet, and the summary file) and
// formatted number reads from a stream.
#pragma once

#include <cstdio>

#include "common/print_format.h"
#include "model/core/error_record.h"  // refuse_input

namespace zorva {

struct model_state;

// Prints the line on standard output unless super-quiet, and in the summary file when open.
void announce(model_state& state, const char* fmt, ...) ZORVA_PRINTF_LIKE(2, 3);

// Formatted reads from a stream ("%d", "%lf"): white space is skipped, then a
// word is taken and its decimal start read. False at the end of the stream or
// when the word does not begin with a number (the word is consumed).
bool scan_int(std::FILE* in, int& value);
bool scan_double(std::FILE* in, double& value);

}  // namespace zorva
