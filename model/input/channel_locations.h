// Hydrograph and sediment hydrograph output-location lists of the channel
// network. Called by the channel network set-up.
#pragma once

namespace zorva {

struct model_state;

void read_hyd_locations(model_state& state);
void read_sed_hyd_locations(model_state& state);

}  // namespace zorva
