// The calibration's input files: the first byte picks the observation file or
// the Monte Carlo input file (its project, replace and observation files are
// fixed small files, so a well-formed input reaches the observation reader).
#include "fuzz/fuzz_model.h"
#include "model/calibration/calibration_objective.h"
#include "model/calibration/montecarlo.h"

ZORVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if ((data[0] & 1) == 0) {
        zorva::obs_record obs;
        zorva::read_obs_file(obs, fuzz::write_input("obs.txt", data + 1, size - 1));
    } else {
        fuzz::write_file("run.prj", "ZORVAPROJECT\n");
        fuzz::write_file("obs.txt", "2\n1 1 5 1\n2 0 0 0\n");
        zorva::montecarlo mc(1, fuzz::write_input("mc.in", data + 1, size - 1));
    }
    fuzz::reset();
    return 0;
}
