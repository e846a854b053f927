// Rows of the series at the output locations: channel discharge, depth and
// concentration at the hydrograph locations, soil moisture, well levels and
// lake levels. Written on hydrograph passes by write_hydrograph_outputs.
#pragma once

#include <cstdio>

namespace zorva {

struct model_state;

void write_location_series(model_state& state);

// The time column that starts each row of these series (and of the sediment
// series): elapsed minutes, or in a long-term run the time stamp.
void location_time_column(const model_state& state, std::FILE* out);

}  // namespace zorva
