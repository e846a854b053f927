// A toolbox template file: opened, scanned and written out with the
// parameter values of a fixed control file.
#include "fuzz/fuzz_support.h"
#include "fuzz/toolbox_case.h"
#include "toolbox/estimation/control_file.h"
#include "toolbox/estimation/control_record.h"
#include "toolbox/estimation/output_names.h"
#include "toolbox/estimation/templates.h"

ZORVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::write_input("model.tpl", data, size);
    toolbox::ControlRecord r;
    if (toolbox::ReadControlText(r, "case.pst", fuzz::control_text) != 0) std::abort();
    toolbox::TemplateFileTable table;
    if (toolbox::OpenTemplateFiles(r, table) == 0) {
        if (toolbox::ScanTemplateFiles(r, table) == 0) {
            toolbox::OutputFileNames names;
            toolbox::WriteModelInputFile(r, names, 1, toolbox::slot_current, table);
        }
        toolbox::CloseTemplateFiles(r, table);
    }
    return 0;
}
