// The channel input file, in the card form or the positional form (the reader
// picks the form from the first word), over a 3 x 3 watershed whose ground
// falls from 11 m to 9 m at its first cell (as read before the channel file
// in a run). The first byte
// switches stream-aquifer loss, non-orthogonal channels and channel-network
// lakes; the rest is the file. A rating curve "curve" and a
// release series "release" exist for the structure and pump cards.
#include "fuzz/fuzz_model.h"
#include "model/core/elev_series.h"
#include "model/core/error_record.h"
#include "model/core/time_series.h"
#include "model/input/channel_input.h"
#include "model/input/channel_pumps.h"
#include "model/process/overland_pumps.h"

ZORVA_FUZZ_INIT

namespace {

void add_named_series() {
    zorva::time_series& ts = zorva::new_time_series();
    ts.name = "release";
    ts.times = {0.0, 10.0};
    ts.values = {4.0, 4.0};
    ts.count = 2;
    zorva::elev_series& es = zorva::new_elev_series();
    es.name = "curve";
    es.xs = {0.0, 10.0};
    es.ys = {0.0, 1.0};
    es.count = 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned switches = data[0];
    add_named_series();
    auto s = fuzz::make_state(3, 3, true);
    s->grid.elevation.assign_zero(static_cast<std::size_t>(s->grid.ncells));
    for (int c = 1; c <= s->grid.ncells; ++c) s->grid.elevation[c] = c == 1 ? 9.0 : 11.0;
    s->run.quiet = 1;
    s->channel.stream_loss = (switches & 1) != 0;
    s->run.options.k_river = 5.0;
    s->run.options.m_river = 1.0;
    s->channel.non_ortho_channels = (switches & 2) != 0;
    s->channel.lakes_on = (switches & 4) != 0;
    s->run.options.channel_input = "chan.dat";
    s->channel.channel_input_fp = fuzz::open_input("chan.dat", data + 1, size - 1);
    zorva::read_chan_input(*s, s->channel.channel_input_fp.get());
    fuzz::drop_state(s);
    zorva::ov_pump_list().clear();
    fuzz::reset();
    return 0;
}
