// Progress lines of the grid and surface readers: `announce` (console unless
// super-quiet, and the summary file) comes from reader_support.h; the
// console-only form is here. Used by the readers of the input sequence.
#pragma once

#include "common/print_format.h"
#include "model/input/reader_support.h"

namespace zorva {

struct model_state;

// The line on standard output only, unless super-quiet.
void announce_console(model_state& state, const char* fmt, ...) ZORVA_PRINTF_LIKE(2, 3);

}  // namespace zorva
