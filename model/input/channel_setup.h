// Steps of the channel network set-up (setup_channel_network, declared in
// later_setups.h): channel sediment arrays, pipe-network outlets on channel
// nodes and the grid cell of each channel node.
#pragma once

#include "model/core/model_arrays.h"

namespace zorva {

struct model_state;

// A zeroed [node][link] table of doubles (rows 0..node_dim, columns 0..link_dim), made under its label.
void alloc_node_link_table(model_state& state, array2d<double>& table, const char* label);

// With channel sediment routing: the channel sediment arrays, and the sand
// of each erodible node's bed in slot 0 of ch_sand_vol (its sum in
// chan_sand_volume_init; break-point links also keep it in ch_sand_vol0).
void alloc_channel_sediment(model_state& state);

// With the pipe network: the channel link and node of every superjunction
// that empties into a channel (inlet type 999); a missing one stops the run.
void link_superlink_outlets(model_state& state);

// con_vect[node][link] = the cell of every channel cell (connect_index_a/b
// give its link and node); cell numbers above ncells are skipped with a warning.
void cconnect(int ncells, int map_rows, int map_cols, const array2d<int>& cell_number,
              const array1d<int>& connect_index_a, const array1d<int>& connect_index_b, array2d<int>& con_vect);

}  // namespace zorva
