// Console-only progress lines of the input readers (unless super-quiet).
#include "model/input/announce.h"

#include <cstdarg>

#include "model/core/model_state.h"

namespace zorva {

void announce_console(model_state& state, const char* fmt, ...) {
    if (state.run.options.super_quiet) return;
    va_list args;
    va_start(args, fmt);
    rt::vfprint(stdout, fmt, args);
    va_end(args);
}

}  // namespace zorva
