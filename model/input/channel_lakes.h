// Channel-network lakes: the lake pass over the channel input file and the
// lakes' initial extent, volume, area and stage. Called by the channel input
// reader when the file (or the project) has lakes.
#pragma once

#include <cstdio>

namespace zorva {

struct model_state;

// `mlake_seen` is 1 when the file holds an MLAKE card (lake seepage arrays).
void read_channel_lakes(model_state& state, std::FILE* in, int mlake_seen);

}  // namespace zorva
