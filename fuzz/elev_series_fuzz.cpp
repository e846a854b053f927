// The elevation-series file, then each series sampled.
#include "fuzz/fuzz_model.h"
#include "model/core/elev_series.h"
#include "model/core/error_record.h"

// The reader takes a path, so the bytes go through a scratch file; the reset frees the series list
// between inputs.
ZORVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::write_input("elev.txt", data, size);
    zorva::read_elev_series_file(path);
    fuzz::reset();
    return 0;
}
