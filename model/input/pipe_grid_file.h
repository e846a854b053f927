// Reader of the grid-pipe file: the drain pipes that lie under each grid cell.
#pragma once

#include <cstdio>
#include <string>

namespace zorva {

struct model_state;

// Takes the first word off `line` and gives its keyword code, in any case:
// 0 PIPECELLS, 1 CELLIJ, 2 NUMPIPES, 3 SPIPE, 4 anything else or no word
// (the line is then emptied).
int gridpipe_keyword(std::string& line);

// Fills the grid-pipe fields of the state; 0, or -9 after a format error
// (which also stops the run).
int read_grid_pipe_file(std::FILE* in, model_state& state);

}  // namespace zorva
