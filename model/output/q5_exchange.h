// Files exchanged with the Q5 water-quality model: the outlet inflow file and
// the segment flux file. Opened by the run-parameter set-up, written on
// hydrograph passes.
#pragma once

#include <string>

namespace zorva {

struct model_state;

// Opens the inflow file `name` for writing (q5_inflow_fp) and writes its header.
void q5_open_inflow_file(model_state& state, const std::string& name);

}  // namespace zorva
