// The project file with its cards, read into a fresh run state.
#include "fuzz/fuzz_model.h"
#include "model/core/project_file.h"

ZORVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::write_input("run.prj", data, size);
    auto s = fuzz::make_state(1, 1, false);
    zorva::read_project_file(path, s->run.options, s->run.run_parameters, s->run.rain_parameters);
    fuzz::drop_state(s);
    fuzz::reset();
    return 0;
}
