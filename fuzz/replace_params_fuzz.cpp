// The parameter-replacement files: the first byte picks the pair file
// (REPLACE_PARAMS) or the values file (REPLACE_VALS, read over a fixed pair
// file), then a project line is replaced.
#include "fuzz/fuzz_model.h"
#include "model/core/error_record.h"
#include "model/core/replace_params.h"

ZORVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if ((data[0] & 1) == 0) {
        zorva::read_replace_params(fuzz::write_input("params.txt", data + 1, size - 1));
    } else {
        zorva::read_replace_params(fuzz::write_file("params.txt", "2\n[ks] %.4f\n[n] %d\n"));
        if (!zorva::err_rec.fatal) zorva::read_replace_vals(fuzz::write_input("vals.txt", data + 1, size - 1));
    }
    if (!zorva::err_rec.fatal) {
        std::string line = "ROUGHNESS [ks] [n] [other]";
        zorva::replace_in_line(line);
    }
    fuzz::reset();
    return 0;
}
