// A toolbox instruction file and the model output it reads, with the
// observations of a fixed control file. The first byte picks which of the two
// the rest replaces (the other is a fixed, matching file).
#include "fuzz/fuzz_support.h"
#include "fuzz/toolbox_case.h"
#include "toolbox/estimation/control_file.h"
#include "toolbox/estimation/control_record.h"
#include "toolbox/estimation/instructions.h"
#include "toolbox/estimation/model_run.h"
#include "toolbox/estimation/output_names.h"

ZORVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if ((data[0] & 1) == 0) {
        fuzz::write_input("model.ins", data + 1, size - 1);
        fuzz::write_file("model.out", "HEADER line\nFLOW   12.5   x\n  abc   7.5\ncol:0123456789 42.25\nlast 99\n");
    } else {
        fuzz::write_file("model.ins", "pif #\nl2 w !y1!\nl1 w !y2!\nl2 w !y3!\n");
        fuzz::write_input("model.out", data + 1, size - 1);
    }
    toolbox::ControlRecord r;
    if (toolbox::ReadControlText(r, "case.pst", fuzz::control_text) != 0) std::abort();
    toolbox::InstructionFileTable table;
    if (toolbox::OpenInstructionFiles(r, table) == 0) {
        toolbox::ReadModelOutputFiles(r, toolbox::OutputFileNames{}, toolbox::slot_current, table);
        toolbox::CloseInstructionFiles(r, table);
    }
    return 0;
}
