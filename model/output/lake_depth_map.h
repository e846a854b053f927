// The per-cell depth map of the depth dataset: the overland depth of every
// cell and, on channel-network lake cells, the lake's depth above the ground.
// Called by write_maps on the map passes of the dataset map types.
#pragma once

#include "model/core/model_arrays.h"

namespace zorva {

void lake_depth_map(array1d<double>& depth_map, int ncells, const array2d<int>& cell_number,
                    const array1d<double>& elevation, int nlakes, const array3d<int>& lake_search,
                    const array1d<double>& lake_elev, const array1d<int>& lake_ncells,
                    const array1d<double>& ov_depth, int lakes_on);

}  // namespace zorva
