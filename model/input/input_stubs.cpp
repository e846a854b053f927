// Input-side start-up routines whose full bodies come with the readers or
// processes: each refuses the project that needs it.
#include "model/core/model_state.h"
#include "model/core/unbuilt.h"
#include "model/input/input_sequence.h"
#include "model/input/later_setups.h"
#include "model/input/precip_file.h"
#include "model/input/surface_files.h"

namespace zorva {

// Later readers and set-ups that the input sequence calls: each refuses the
// project that needs it.
void setup_sediments(model_state&) { refuse_unbuilt("SOIL_EROSION", "soil erosion and sediment transport"); }
void setup_contaminants(model_state&) { refuse_unbuilt("OV_CON_TRANS", "overland contaminant transport"); }
void read_aquatic_env_file(model_state&) { refuse_unbuilt("NUTRIENTS", "nutrient transport"); }
void alloc_ov_species_set(model_state&) {}
void assign_ov_nutrient_init(model_state&) {}
void alloc_constituent_arrays(model_state&, int, int, int) {}

}  // namespace zorva
