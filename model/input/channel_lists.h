// Three small readers of the channel network set-up: the channel hotstart
// file (READ_CHAN_HOTSTART: depth and discharge of chosen nodes), the list of
// hydrograph output locations and the list of sediment hydrograph locations.
// Called by setup_channel_network.
#pragma once

namespace zorva {

struct model_state;

// Each returns false, with the run stopped, on a refused file.
bool read_channel_hotstart(model_state& state);
bool read_hyd_locations(model_state& state);
bool read_sed_hyd_locations(model_state& state);

}  // namespace zorva
