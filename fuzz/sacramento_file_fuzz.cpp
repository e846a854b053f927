// The Sacramento parameter file over one cell.
#include "fuzz/fuzz_model.h"
#include "model/input/sacramento_file.h"

// The reader gets a one-cell state built for this input; dropping it and resetting the
// process-wide lists keeps inputs independent.
ZORVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto f = fuzz::open_input("sac.txt", data, size);
    auto s = fuzz::make_state(1, 1, true);
    s->run.options.sacramento = "sac.txt";
    zorva::read_sacramento_input(f.get(), *s);
    fuzz::drop_state(s);
    fuzz::reset();
    return 0;
}
