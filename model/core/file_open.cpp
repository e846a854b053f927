// The model's file opener (see file_open.h) and the process-wide settings that
// put the process number in front of names opened for writing.
#include "model/core/file_open.h"

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"

namespace zorva {


// The prefix goes on the file's own name, so that an output in a folder
// ("depth/depth.01") stays in that folder ("depth/0_depth.01").
std::string written_file_name(const std::string& name) {
    if (!calib_file_prefix) return name;
    const std::size_t slash = name.find_last_of('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    return name.substr(0, base) + rt::format("%d_%s", process_number, name.c_str() + base);
}

file_handle open_file(std::string& name, const char* mode) {
    strip_quotes(name);
    if (name.empty() || mode == nullptr) return file_handle{};
    if (mode[0] != 'w') return file_handle{std::fopen(name.c_str(), mode)};
    const std::string tried = written_file_name(name);
    file_handle f{std::fopen(tried.c_str(), mode)};
    // The caller's message then names the file that could not be made.
    if (!f) name = tried;
    return f;
}

bool refuse_unnamed_file(const std::string& name, const char* description, const char* card) {
    if (!name.empty()) return false;
    refuse_input("Error: the %s file has no name: the project file needs the %s card, followed by the file's "
                 "name.\n",
                 description, card);
    return true;
}

}  // namespace zorva
