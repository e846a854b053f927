// Input-side start-up routines whose full bodies come with the readers. The
// precipitation set-up refuses every project until the precipitation
// processes are part of the build, so no run goes on without its rain.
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

// The precipitation file is read at start-up; the steps that distribute its
// rain over the cells come with the precipitation processes.
void refuse_unbuilt_precip_steps(model_state& state) {
    const char* card = state.precip_unif ? "PRECIP_UNIF" : "PRECIP_FILE";
    refuse_unbuilt(card, "precipitation");
}

}  // namespace zorva
