// Groundwater inputs of the input sequence: boundary codes, wells or static
// fluxes, aquifer conductivity and porosity, well-level output points.
// Called by read_inputs (step 11).
#pragma once

namespace zorva {

struct model_state;

void read_groundwater(model_state& state);

}  // namespace zorva
