// Opening and closing of the instruction files and the read bookkeeping of
// the observations; see instructions.h.
#include "common/print_format.h"
#include "toolbox/estimation/instructions.h"

namespace toolbox {

// Sets up and releases the table that the model output reader works from, and keeps the flags that
// tell which observations a model run has supplied. Opening has to come before any read. For each
// run the flags are cleared, then set by the reader as values are stored, and then checked.
ErrorFlag OpenInstructionFiles(ControlRecord& r, InstructionFileTable& table) {
    const auto name_of = [&r](int i) -> const std::string& {
        return r.instructions[static_cast<std::size_t>(i)].INSFLE;
    };
    if (OpenFileTable(r.NINSFLE, "instruction", name_of, table.files) != 0) return 1;
    table.index.build(r);
    // Steps hold observation numbers looked up in the previous index, and the reader's comparison
    // of instruction bytes would not notice that the index has changed.
    table.programs.clear();
    table.was_read.assign(static_cast<std::size_t>(r.NOBS) + 1, 0);
    return 0;
}

ErrorFlag CloseInstructionFiles(ControlRecord& r, InstructionFileTable& table) {
    for (int i = 1; i <= r.NINSFLE && i <= file_table_size; ++i) table.files[static_cast<std::size_t>(i - 1)].reset();
    return 0;
}

void MarkObservationsUnread(const ControlRecord& r, InstructionFileTable& table) {
    table.was_read.assign(static_cast<std::size_t>(r.NOBS) + 1, 0);
}

ErrorFlag CheckObservationsRead(const ControlRecord& r, const InstructionFileTable& table) {
    for (int j = 1; j <= r.NOBS; ++j) {
        if (static_cast<std::size_t>(j) < table.was_read.size() && table.was_read[static_cast<std::size_t>(j)]) {
            continue;
        }
        rt::print("\nObservation %s was not read from any model output file: no instruction file names it.\n",
                  r.obs[static_cast<std::size_t>(j)].OBSNME.c_str());
        return 1;
    }
    return 0;
}

}  // namespace toolbox
