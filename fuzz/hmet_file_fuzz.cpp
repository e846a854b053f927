// The hydro-meteorological file in its three forms over one cell: the first
// byte picks the form; the start-up scan, then hour by hour values.
#include "fuzz/fuzz_model.h"
#include "model/core/error_record.h"
#include "model/input/hmet_file.h"

ZORVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int form = data[0] % 3;
    auto s = fuzz::make_state(1, 1, true);
    s->run.long_term = 1;
    s->run.options.hmet_ruvo_given = form == 0;
    s->run.options.hmet_samson_given = form == 1;
    s->run.options.hmet_surfaways_given = form == 2;
    s->run.options.hmet_file = "weather.met";
    s->et.hmet_fp = fuzz::open_input("weather.met", data + 1, size - 1);
    zorva::start_hmet_data(*s);
    for (int k = 0; k < 64 && !zorva::err_rec.fatal; ++k) {
        if (zorva::read_hmet(*s) == zorva::hmet_end_of_data) break;
        ++s->et.hmet_call_count;
    }
    fuzz::drop_state(s);
    fuzz::reset();
    return 0;
}
