// The precipitation file over a 2 x 2 watershed: the start-up pass over the
// whole file, then (when it passed) every event read in turn.
#include "fuzz/fuzz_model.h"
#include "model/core/error_record.h"
#include "model/input/input_sequence.h"
#include "model/input/precip_file.h"

ZORVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto s = fuzz::make_state(2, 2, true);
    s->run.quiet = 1;
    s->run.rain_parameters.precip_file = "rain.gag";
    s->precip.precip_fp = fuzz::open_input("rain.gag", data, size);
    s->precip.precip_line = 1;
    zorva::init_precip_events(*s);
    for (int k = 0; k <= zorva::max_precip_events && !zorva::err_rec.fatal; ++k)
        if (zorva::read_precip_event(*s) != 1) break;
    fuzz::drop_state(s);
    fuzz::reset();
    return 0;
}
