// Rows of the series at the output locations: channel discharge, depth and
// concentration at the hydrograph locations, soil moisture, well levels and
// lake levels. Written on hydrograph passes by write_hydrograph_outputs.
#pragma once

namespace zorva {

struct model_state;

void write_location_series(model_state& state);

}  // namespace zorva
