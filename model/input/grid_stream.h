// Grid-stream file of non-orthogonal channels: the channel nodes that lie in
// each stream cell and the share of each. Read by the channel input reader;
// the exchange work arrays are made by the channel network set-up.
#pragma once

#include <cstdio>

namespace zorva {

struct model_state;

// Reads the open grid-stream file into the gst_ fields (nothing when its
// first word is not GRIDSTREAMFILE). A refused file stops the run.
void read_grid_stream_file(model_state& state, std::FILE* in);

// With non-orthogonal channels: checks the node spacing of the channel links
// and makes the stream-aquifer and lake work arrays of the grid-stream entries.
void alloc_gst_arrays(model_state& state);

}  // namespace zorva
