// The model's file opener (see file_open.h) and the process-wide settings that
// put the process number in front of names opened for writing.
#include "model/core/file_open.h"

#include "common/print_format.h"
#include "model/core/line_reader.h"

namespace zorva {


std::string written_file_name(const std::string& name) {
    return calib_file_prefix ? rt::format("%d_%s", process_number, name.c_str()) : name;
}

file_handle open_file(std::string& name, const char* mode) {
    strip_quotes(name);
    if (name.empty() || mode == nullptr) return file_handle{};
    if (mode[0] == 'w') return file_handle{std::fopen(written_file_name(name).c_str(), mode)};
    return file_handle{std::fopen(name.c_str(), mode)};
}

}  // namespace zorva
