// The toolbox control file.
#include "fuzz/fuzz_support.h"
#include "toolbox/estimation/control_file.h"
#include "toolbox/estimation/control_record.h"

// Each input is parsed straight from memory into a fresh record, and a refusal counts as a normal
// outcome.
ZORVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    toolbox::ControlRecord r;
    toolbox::ReadControlText(r, "case.pst", std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
