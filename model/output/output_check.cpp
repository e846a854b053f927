// Failed writes and closes of the run's output files: one message naming the
// file, then the fatal stop of the run.
#include "model/output/output_check.h"

#include "common/print_format.h"
#include "model/core/error_record.h"

namespace zorva {

namespace {

bool report_write_failure(const std::string& name) {
    rt::print("Error: writing the output file %s failed (is the disk full?).\nProgram stopped.\n", name.c_str());
    stop_run(error_already_printed, "output file", name);
    return true;
}

}  // namespace

bool output_failed(std::FILE* out, const std::string& name) {
    if (out == nullptr || !std::ferror(out)) return false;
    return report_write_failure(name);
}

bool flush_failed(std::FILE* out, const std::string& name) {
    if (out == nullptr) return false;
    if (std::fflush(out) != 0 || std::ferror(out)) return report_write_failure(name);
    return false;
}

bool close_failed(file_handle& out, const std::string& name) {
    if (!out) return false;
    std::FILE* f = out.release();
    const bool write_error = std::ferror(f) != 0;
    const bool close_error = std::fclose(f) != 0;
    if (write_error || close_error) return report_write_failure(name);
    return false;
}

}  // namespace zorva
