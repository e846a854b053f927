// The table of open instruction or template streams and its opening, shared
// by OpenInstructionFiles and OpenTemplateFiles.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "toolbox/estimation/control_record.h"
#include "toolbox/estimation/file_bytes.h"

namespace toolbox {

using FileTable = std::array<FileHandle, file_table_size>;  // slot i - 1 holds file i

// Opens files 1..count, named by name_of(i), for binary reading into `files`.
// Returns 1, after a message naming the `kind` of file ("instruction" or
// "template"), when there are more than 25 or one cannot be opened.
ErrorFlag OpenFileTable(int count, const char* kind, const std::function<const std::string&(int)>& name_of,
                        FileTable& files);

}  // namespace toolbox
