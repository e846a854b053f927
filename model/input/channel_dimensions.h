// The dimensions of a channel network read from the channel input file.
#pragma once

namespace zorva {

struct model_state;

// With nlinks and max_nodes read (both at least 1): sets node_dim, link_dim
// and node_link_size, and gives true, when the network's [node][link] tables
// can be numbered by an int and fit the memory budget; otherwise refuses the
// input with a message naming the channel input file and gives false.
bool take_channel_dimensions(model_state& state);

}  // namespace zorva
