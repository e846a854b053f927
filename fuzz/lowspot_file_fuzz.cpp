// The low-spot file.
#include "fuzz/fuzz_model.h"
#include "model/input/surface_files.h"

// Each input starts from an empty list and a zero count; the reset clears any error the reader
// recorded.
ZORVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto f = fuzz::open_input("spots.txt", data, size);
    std::vector<zorva::low_spot> spots;
    int n = 0;
    zorva::read_lowspot_file(f.get(), "spots.txt", spots, n);
    fuzz::reset();
    return 0;
}
