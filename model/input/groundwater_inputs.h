// Groundwater inputs of the input sequence: boundary codes, wells or static
// fluxes, aquifer conductivity and porosity, well-level output points.
// Called by read_inputs after the soil readers.
#pragma once

namespace zorva {

struct model_state;

void read_groundwater(model_state& state);

}  // namespace zorva
