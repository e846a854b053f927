// Small helpers the time-loop steps share: cell masks, the cell area and the
// start of the next event.
#pragma once

#include <cstddef>

#include "model/core/link_kinds.h"
#include "model/core/model_state.h"

namespace zorva {

// Routable surface water: a depth above this (m) or a face flux above it.
constexpr double wet_depth = 1e-16;

inline bool is_lake_cell(const model_state& s, int i) { return s.channel.lakes_on && s.channel.lake_cell[i] > 0; }
inline bool is_olake_cell(const model_state& s, int i) {
    return s.run.options.overland_lake_map_given && s.overland.olake_cell[i] > 0;
}
// A cell the surface scans visit: neither an overland-lake nor a lake cell.
inline bool takes_part(const model_state& s, int i) { return !is_olake_cell(s, i) && !is_lake_cell(s, i); }

inline double cell_area(const model_state& s) { return s.grid.gridsize * s.grid.gridsize; }

// Start of the event after the current one (Julian days).
inline double next_event_start(const model_state& s) {
    std::size_t k = static_cast<std::size_t>(s.precip.event_number + 1);
    if (k >= s.precip.event_starts.size()) k = s.precip.event_starts.size() - 1;
    return s.precip.event_starts[k];
}

// Surface rain rate handed to the constituent and erosion routines.
inline bool uses_net_rain(const model_state& s) { return s.run.options.interception_coeff_given != 0; }

}  // namespace zorva
