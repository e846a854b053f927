// The six output file names built from the control-file argument, passed in
// this order to every mode driver: base, .rec, .sen, .mtt, .par, .rst.
#pragma once

#include <string>

#include "toolbox/estimation/control_record.h"

namespace toolbox {

struct OutputFileNames {
    std::string base;
    std::string rec;  // run record
    std::string sen;  // sensitivities
    std::string mtt;  // opened and left empty
    std::string par;  // best parameters
    std::string rst;  // restart file
};

// The base is the argument up to its first full stop (anywhere in it, also in
// a folder name), or the whole argument when it has none.
ErrorFlag FilesNamesForWrite(const std::string& argument, OutputFileNames& names);

}  // namespace toolbox
