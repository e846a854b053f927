// CheckStopFile; see stop_file.h.
#include "toolbox/estimation/stop_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/number_read.h"
#include "common/print_format.h"
#include "toolbox/estimation/file_bytes.h"
#include "toolbox/estimation/text_cursor.h"

namespace toolbox {
namespace {

// The run did not finish: a script that started it learns so from the status.
[[noreturn]] void end_run() {
    std::fflush(nullptr);
    std::exit(1);
}

// The integer at the start of the file (after white space), or 999.
long stop_request(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && is_white(text[start])) ++start;
    long value = 0;
    std::size_t used = 0;
    if (!rt::read_integer(std::string_view(text).substr(start), value, used)) return 999;
    return value;
}

}  // namespace

ErrorFlag CheckStopFile() {
    std::string text;
    if (!ReadWholeFile(stop_file_name, text)) return 0;
    switch (stop_request(text)) {
        case 1: end_run();
        case 2:
            rt::print("\n\nThe toolbox does not currently support\n");
            rt::print("ceasing execution with a full parameter statistics printout.\n\n");
            end_run();
        case 3:
            rt::print("\n\nThe toolbox does not currently support pausing execution.\n\n");
            end_run();
        default: break;
    }
    std::remove(stop_file_name);
    return 0;
}

}  // namespace toolbox
