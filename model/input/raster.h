// Reader of the six-key text raster (north, south, east, west, rows, cols, then
// the values row by row from the north-west). Every map reader of the input
// sequence, the TULP exchange and the constituent set-up read their maps here.
#pragma once

#include <cstdio>
#include <string>

#include "model/core/model_arrays.h"

namespace zorva {

struct model_state;

// Read modes: where the values of a map go.
inline constexpr int raster_reals_first = 1;  // doubles, one line per row -> mask cells, compacted
inline constexpr int raster_int_grid = 2;     // integers, free stream -> every cell of the grid [row][col]
inline constexpr int raster_reals_second = 3; // as mode 1, into the second double array
inline constexpr int raster_int_cells = 4;    // integers, free stream -> mask cells, compacted

// Longest real-valued row line (characters, newline excluded).
inline constexpr std::size_t raster_max_line = 19999;

// Reads one map from `in` (opened by the caller; nothing is closed here).
// `file_name` is used in messages only. The six header values go to the six
// outputs. `grid` is the cell-number grid ([0..rows+1][0..cols+1], border of
// zeros): the mask for modes 1, 3 and 4, the destination for mode 2.
// `first` (mode 1), `second` (mode 3) and `ints` (mode 4) are the compacted
// destinations, 1-based by cell number; pass nullptr for the ones the mode
// does not use. Nothing is ever stored outside `grid`'s interior
// (1..expected_rows, 1..expected_cols) or beyond a destination's extent.
// Failures (end of file, wrong size, unreadable header value, non-integer in
// an integer map, a word that is not a number at a mask cell of a real map;
// outside the mask such a word reads as 0.0) print their message naming the
// file, set code 4000 and are reported at once, so the fatal flag is set on
// return; callers test err_rec.fatal. The zero-value warnings print on stdout and set no code.
void read_ascii_map(std::FILE* in, const std::string& file_name, int mode,
                    double& north, double& south, double& east, double& west,
                    int& map_rows, int& map_cols,
                    array2d<int>& grid,
                    array1d<double>* first, array1d<double>* second, array1d<int>* ints,
                    int expected_rows, int expected_cols);

// The usual call: header into state.grid_north .. state.map_cols, expected
// size state.rows x state.cols, mask state.cell_number. For modes 1, 3 and 4
// pass the destination (`reals` for 1 and 3, `ints` for 4).
void read_cell_map(model_state& state, std::FILE* in, const std::string& file_name, int mode,
                   array1d<double>* reals, array1d<int>* ints);

// Mode 2 into `grid` (the watershed mask itself or the soil-type grid), with the
// header into the state's header fields and the state's expected size.
void read_grid_map(model_state& state, std::FILE* in, const std::string& file_name,
                   array2d<int>& grid);

}  // namespace zorva
