// Grid partitioning over processes. Every run is one process of rank 0 holding
// the whole grid, so the partitioning leaves the cells as they are.
#pragma once

#include "model/core/model_arrays.h"

namespace zorva {

void setup_partitioning(int rows, int cols, int ncells, const array2d<int>& cell_number);

}  // namespace zorva
