// The watershed mask and the ground: cell numbering, elevation and outlet, the
// four neighbour arrays. Called by the input sequence and build_connectivity.
#pragma once

#include "model/core/model_arrays.h"

namespace zorva {

struct model_state;

// Reads the mask (open in watershed_mask_fp), checks the cell size against the
// header, numbers the cells, sets ncells and watershed_area.
void read_watershed_mask(model_state& state);

// Reads the elevation map (open in elevation_fp) and locates the outlet cell.
void read_elevation(model_state& state);

// Fills the four neighbour arrays from the cell-number grid over header rows
// and columns (each at most the grid's interior).
void build_cell_neighbors(const array2d<int>& cell_number, int rows, int cols, array1d<int>& cell_right,
                          array1d<int>& cell_down, array1d<int>& cell_up, array1d<int>& cell_left);

}  // namespace zorva
