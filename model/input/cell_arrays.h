// Creation of the per-cell arrays of a run, by the processes the project
// switches on. Called once by the input sequence after the elevation map.
#pragma once

namespace zorva {

struct model_state;

void alloc_cell_arrays(model_state& state);

}  // namespace zorva
