// Channel-network lakes: the lake cards of the channel input file's link
// blocks and each lake's initial extent, volume, area and stage from its
// initial water surface and the cell elevations. Called by the channel input
// reader after the grid-stream file (card form) or after the positional form.
#pragma once

#include <cstdio>

namespace zorva {

struct model_state;

// What the counting pass found: the lake count is in state.nlakes.
struct lake_counts {
    int max_numpts = 0;       // largest NUMPTS
    bool mlake_seen = false;  // some lake has an MLAKE card
};

// Allocates the lake arrays, rewinds `in` and reads the lake cards, then sets
// every lake up. False, with the run stopped, on a refused card or search point.
bool read_chan_lakes(model_state& state, std::FILE* in, const lake_counts& counts);

// Initial extent, volume, area and stage of lakes 1..nlakes from their cards.
bool setup_chan_lakes(model_state& state);

}  // namespace zorva
