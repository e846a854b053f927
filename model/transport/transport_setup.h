// Set-up routines of the transport package, called through setup_transport
// and setup_transport_nutrients (transport_lifecycle.h).
#pragma once

namespace zorva {

struct model_state;

void setup_sediments(model_state& state);
void setup_contaminants(model_state& state);

// Nutrients: the aquatic-environment file of the nutrient record, the overland
// species set, their initial values and the constituent arrays.
void read_aquatic_env_file(model_state& state);
void alloc_ov_species_set(model_state& state);
void assign_ov_nutrient_init(model_state& state);
void alloc_constituent_arrays(model_state& state, int nconstituents, int ncells, int kind);

}  // namespace zorva
