// The model's one pending-error record and the routines that raise, report and
// clear it. Every reader, check and step of the model stores its failure here;
// the run driver reports it and stops the run when the fatal flag is set.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/print_format.h"

namespace zorva {

// Code value of an error whose message the raiser has already printed.
inline constexpr std::int32_t error_already_printed = 4000;

struct error_record {
    std::int32_t code = 0;   // 0 none, 1..130 catalogue entry, 4000 already printed
    std::int32_t fatal = 0;  // non-zero: the run must stop
    std::int32_t int_arg1 = 0;
    std::int32_t int_arg2 = 0;
    std::string text_arg1;   // as a rule the description of the file or card
    std::string text_arg2;   // as a rule the file name (stored whole, any length)
    // The run's first error message, as printed: the message of the stop, or
    // of an earlier error that let the run go on (an unmatched replace tag);
    // when the raiser printed its message itself before stopping with code
    // 4000, the last lines printed (the console tail). A calibration reports
    // it for a trial that failed.
    std::string stop_message;
};

// The one process-wide record.
extern error_record& err_rec;  // a member of process_mem

// Prints the pending code's message on standard output, sets or clears the
// fatal flag from the code and clears the code. Never ends the process.
void report_error(error_record& rec);

// The same, printing on `out` instead of standard output.
void report_error(error_record& rec, std::FILE* out);

// Every stop of a run: stores the arguments and `code` in err_rec, raises the
// fatal flag and prints the code's message at once (report_error), so the
// caller only returns and every reader above it sees the flag.
void stop_run(std::int32_t code, std::string_view text1 = {}, std::string_view text2 = {},
              std::int32_t int1 = 0, std::int32_t int2 = 0);

// Prints the formatted message on standard output, then stops the run with
// the already-printed code.
void refuse_input(const char* fmt, ...) ZORVA_PRINTF_LIKE(1, 2);

// Keeps an error message that does not stop the run at once as the run's
// first error message, unless one is kept already.
void note_error_message(const std::string& message);

// A warning of the catalogue: printed at once; the run goes on.
void warn(std::int32_t code);

// Stores the arguments and the code in err_rec without printing; with `fatal`
// true also raises the fatal flag (it is never lowered here). The run driver
// reports a code left this way.
void raise_error(std::int32_t code, std::string_view text1 = {}, std::string_view text2 = {},
                 std::int32_t int1 = 0, std::int32_t int2 = 0, bool fatal = false);

// Clears the pending code, the fatal flag and the stop message; the arguments
// keep their values.
void clear_error(error_record& rec);

}  // namespace zorva
