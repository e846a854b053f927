// The text grid forms of the run's maps: the ESRI ASCII grid (numbered map
// files, the groundwater head grids) and the six-key GRASS ASCII raster (the
// TULP exchange maps). Called by write_maps, tulp_exchange_step and the
// end-of-run outputs.
#pragma once

#include <cstdio>

#include "model/core/model_arrays.h"

namespace zorva {


// One ESRI ASCII grid: header with the lower-left cell centre and the no-data
// value, then the rows from the north; a cell outside the watershed
// (cell_number 0) prints -9999.99, a watershed cell the next of values[1..].
void write_ascii_grid(std::FILE* out, int rows, int cols, const array2d<int>& cell_number,
                      const array1d<double>& values, double north, double south, double east, double west,
                      double cellsize);

// The same grid, arguments in the other order its callers hold them.
void write_ascii_map(std::FILE* out, const array1d<double>& values, const array2d<int>& cell_number, int rows,
                     int cols, double cellsize, double north, double south, double east, double west);

// One GRASS ASCII raster: north, south, east, west, rows, cols, then the rows
// from the north; a cell outside the watershed prints 0.0.
void write_grass_map(std::FILE* out, int rows, int cols, const array2d<int>& cell_number,
                     const array1d<double>& values, double north, double south, double east, double west);

}  // namespace zorva
