// The process-wide error record and report_error, which the run driver and the
// model's readers call to print a pending code's message and set the fatal flag.
#include "model/core/error_record.h"

#include <cstdarg>

#include "common/console_tail.h"
#include "common/print_format.h"
#include "model/core/error_catalogue.h"

namespace zorva {

namespace {

// The first message of the run that raised the fatal flag is the stop message.
void keep_stop_message(error_record& rec, const std::string& message) {
    if (rec.fatal && rec.stop_message.empty() && !message.empty()) rec.stop_message = message;
}

}  // namespace

void report_error(error_record& rec, std::FILE* out) {
    if (rec.code > 0) {
        rt::fprint(out, "\n");
        rec.fatal = 1;
    }
    if (const catalogue_entry* entry = find_catalogue_entry(rec.code)) {
        const std::string message = render_error_message(rec.code, rec);
        if (!message.empty()) rt::fprint(out, "%s", message.c_str());
        if (entry->kind == msg_kind::warning) rec.fatal = 0;
        keep_stop_message(rec, message);
    }
    rec.code = 0;
}

void report_error(error_record& rec) { report_error(rec, stdout); }

void raise_error(std::int32_t code, std::string_view text1, std::string_view text2,
                 std::int32_t int1, std::int32_t int2, bool fatal) {
    err_rec.text_arg1.assign(text1);
    err_rec.text_arg2.assign(text2);
    err_rec.int_arg1 = int1;
    err_rec.int_arg2 = int2;
    err_rec.code = code;
    if (fatal) err_rec.fatal = 1;
}

void stop_run(std::int32_t code, std::string_view text1, std::string_view text2, std::int32_t int1,
              std::int32_t int2) {
    raise_error(code, text1, text2, int1, int2, true);
    report_error(err_rec);
    err_rec.fatal = 1;  // a stop stays a stop whatever the code's kind
    // The raiser printed its message itself: the stop message is the last
    // lines printed (the console tail), so a calibration can still tell it.
    if (code == error_already_printed && err_rec.stop_message.empty()) err_rec.stop_message = rt::console_tail();
}

void refuse_input(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string message = rt::vformat(fmt, args);
    va_end(args);
    rt::print("%s", message.c_str());
    note_error_message(message);
    stop_run(error_already_printed);
}

void note_error_message(const std::string& message) {
    if (err_rec.stop_message.empty()) err_rec.stop_message = message;
}

void warn(std::int32_t code) {
    raise_error(code);
    report_error(err_rec);
}

void clear_error(error_record& rec) {
    rec.code = 0;
    rec.fatal = 0;
    rec.stop_message.clear();
}

}  // namespace zorva
