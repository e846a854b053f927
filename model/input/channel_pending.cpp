// Channel-network readers whose bodies come with their own work: lakes,
// break-point tables, the hotstart and location lists, the Sacramento
// weights and the constituent arrays. Each refuses the project that needs
// it, naming its card, and does nothing otherwise.
#include "model/core/model_state.h"
#include "model/core/unbuilt.h"
#include "model/input/channel_contaminants.h"
#include "model/input/channel_hotstart.h"
#include "model/input/channel_lakes.h"
#include "model/input/channel_locations.h"
#include "model/input/channel_sac_weights.h"
#include "model/input/channel_xsec_tables.h"

namespace zorva {

void read_channel_lakes(model_state&, std::FILE*, int) { refuse_unbuilt("LAKE", "channel-network lakes"); }

void read_breakpoint_xsecs(model_state&, const breakpoint_link_sections&, int&) {
    refuse_unbuilt("BREAKPOINT", "break-point cross-section tables");
}

void read_channel_hotstart(model_state& state) {
    if (state.read_chan_hotstart) refuse_unbuilt("READ_CHAN_HOTSTART", "the channel hotstart file");
}

void read_hyd_locations(model_state& state) {
    if (state.in_hyd_location_given) refuse_unbuilt("IN_HYD_LOCATION", "channel hydrograph locations");
}

void read_sed_hyd_locations(model_state&) {}  // needs channel sediment routing, refused before

void check_sacramento_weights(model_state& state) {
    if (state.sacramento && state.chan_explic) refuse_unbuilt("SACRAMENTO", "Sacramento channel weights");
}

void alloc_channel_contaminants(model_state& state) {
    if (state.chan_con_trans) refuse_unbuilt("CHAN_CON_TRANS", "channel constituent transport");
}

}  // namespace zorva
