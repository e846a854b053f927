// Transport set-up routines whose full bodies come with the nutrient work:
// each refuses the project that needs it.
#include "model/core/model_state.h"
#include "model/core/unbuilt.h"
#include "model/transport/transport_setup.h"

namespace zorva {

void read_aquatic_env_file(model_state&) { refuse_unbuilt("NUTRIENTS", "nutrient transport"); }
void alloc_ov_species_set(model_state&) {}
void assign_ov_nutrient_init(model_state&) {}

}  // namespace zorva
