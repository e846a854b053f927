// Cross-section properties of the explicit channel nodes (area, conveyance,
// top width) from a node's flow area (mode 1) or water surface (mode 2).
// Called by the channel start-up, the groundwater step and the TULP exchange.
#pragma once

namespace zorva {

struct model_state;

void ex_section(model_state& state, int mode);

}  // namespace zorva
