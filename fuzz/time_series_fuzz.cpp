// The time-series file, then its series made absolute and sampled.
#include "fuzz/fuzz_model.h"
#include "model/core/error_record.h"
#include "model/core/time_series.h"

// Reads the bytes through a scratch file and, unless that left a fatal error, samples the series
// half a unit past their base of 1000.0.
ZORVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::write_input("series.txt", data, size);
    zorva::read_time_series_file(path);
    if (!zorva::err_rec.fatal) {
        zorva::make_series_absolute(1000.0);
        // Ids 0 to 3 are tried however many series were read.
        for (int id = 0; id < 4; ++id) zorva::time_series_value_by_id(id, 1000.5);
    }
    fuzz::reset();
    return 0;
}
