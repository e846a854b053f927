// FilesNamesForWrite: the output names derived from the control-file argument.
// Called by the toolbox entry.
#include "toolbox/estimation/output_names.h"

namespace toolbox {

ErrorFlag FilesNamesForWrite(const std::string& argument, OutputFileNames& names) {
    names.base = argument.substr(0, argument.find('.'));
    names.rec = names.base + ".rec";
    names.sen = names.base + ".sen";
    names.mtt = names.base + ".mtt";
    names.par = names.base + ".par";
    names.rst = names.base + ".rst";
    return 0;
}

}  // namespace toolbox
