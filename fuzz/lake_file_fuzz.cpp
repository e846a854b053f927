// The overland lake file, expecting as many lakes as the first byte says (0..7).
#include "fuzz/fuzz_model.h"
#include "model/input/surface_files.h"

ZORVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int expected = data[0] % 8;
    auto f = fuzz::open_input("lakes.txt", data + 1, size - 1);
    std::vector<zorva::lake_row> lakes(static_cast<std::size_t>(expected) + 1);
    zorva::read_lake_file(lakes, f.get(), "lakes.txt", 1, expected);
    fuzz::reset();
    return 0;
}
