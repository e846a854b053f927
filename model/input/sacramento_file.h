// Reader of the Sacramento parameter file (the one lumped parameter and
// storage set) and the topographic index of the watershed cells. Called by
// read_sacramento_params.
#pragma once

#include <cstdio>
#include <string>

#include "model/core/model_arrays.h"
#include "model/core/sac_params.h"

namespace zorva {

struct model_state;

// Card code of a Sacramento line (0 the header word, 1..19 the cards, 20 any
// other word or a blank line); the card word is removed from the line.
int sacramento_card_id(std::string& line);

// Reads the open parameter file into state.sac and state.num_basins, checks
// and limits it, turns the contents into depths and, with TOPO_INDEX, computes
// the topographic index. A fatal problem prints its lines and reports code
// 4000 at once.
void read_sacramento_input(std::FILE* in, model_state& state);

// Topographic index of every watershed cell from the elevations (an upslope
// area walk over the grid); failures print their lines and report code 4000.
void calc_topodex(const array1d<double>& elevation, const array2d<int>& cell_number, array1d<double>& topo_index,
                  int map_rows, int map_cols, double gridsize);

}  // namespace zorva
