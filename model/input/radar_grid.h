// Radar rainfall grids: the routines that read a radar file's header and
// values, pair every watershed cell with its radar cell (radar_grid_rec) and
// copy the rates onto the cells.
// The header is read with each radar event of the precipitation file; the
// pairing and the per-record reading are called by the precipitation steps.
#pragma once

#include <string>

#include "model/core/model_arrays.h"
#include "model/core/radar_grid_rec.h"

namespace zorva {

struct model_state;

// Reads the six header lines of `file_name` into the radar half of `grid` and
// sizes radar_values for them. 0, or -1 (after a message naming the file and
// line) when the file does not open or a header line does not read.
int read_radar_header(radar_grid_rec& grid, const std::string& file_name);

// Fills the model half of `grid` from the state and creates cell_radar_index.
void init_cell_grid_record(model_state& state, radar_grid_rec& grid);

// Pairs every watershed cell with the radar cell holding its centre. A cell
// south or east of the radar grid stops the run with code 102; pairing before
// any radar header was read stops it with a message.
void map_cells_to_radar(radar_grid_rec& grid, const array2d<int>& cell_number);

// Reads one radar file's values (mm/h) into radar_values. 0, or -1 when the
// file does not open, its size differs from the grid's or a value is missing
// or not a number; every -1 stops the run with a message naming the file.
int read_radar_grid(radar_grid_rec& grid, const std::string& file_name);

// Sets every watershed cell's rain rate to its radar cell's value.
void radar_to_cells(radar_grid_rec& grid);

}  // namespace zorva
