// The process-wide error record and report_error, which the run driver and the
// model's readers call to print a pending code's message and set the fatal flag.
#include "model/core/error_record.h"

#include "common/print_format.h"
#include "model/core/error_catalogue.h"

namespace zorva {

error_record err_rec;

void report_error(error_record& rec, std::FILE* out) {
    if (rec.code > 0) {
        rt::fprint(out, "\n");
        rec.fatal = 1;
    }
    if (const catalogue_entry* entry = find_catalogue_entry(rec.code)) {
        const std::string message = render_error_message(rec.code, rec);
        if (!message.empty()) rt::fprint(out, "%s", message.c_str());
        if (entry->kind == msg_kind::warning) rec.fatal = 0;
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

void clear_error(error_record& rec) {
    rec.code = 0;
    rec.fatal = 0;
}

}  // namespace zorva
