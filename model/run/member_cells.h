// Per-cell arrays of one member that the driver steps hand to the entries of
// another, with the rule that says when each is there.
#pragma once

#include "model/core/model_state.h"

namespace zorva {

// The channel lake by cell; null with channel lakes off.
inline const int* channel_lake_cells(const model_state& s) {
    return s.channel.lakes_on && !s.channel.lake_cell.empty() ? s.channel.lake_cell.data() : nullptr;
}

// The overland lake by cell; null without an overland lake map.
inline const int* overland_lake_cells(const model_state& s) {
    return s.run.options.overland_lake_map_given ? s.overland.olake_cell.data() : nullptr;
}

// The rain reaching the ground (mm/h): the net rain under interception.
inline const double* ground_rain_rate(const model_state& s) {
    return s.run.options.interception_coeff_given ? s.overland.net_rain_rate.data() : s.overland.rain_rate.data();
}

}  // namespace zorva
