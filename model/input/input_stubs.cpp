// Input-side start-up routines whose full bodies come with the readers. The
// precipitation set-up refuses every project until the precipitation
// processes are part of the build, so no run goes on without its rain.
#include "model/core/model_state.h"
#include "model/core/unbuilt.h"
#include "model/input/input_sequence.h"

namespace zorva {

void read_inputs(model_state&) {}
void build_connectivity(model_state&) {}
void compute_cell_slopes(model_state&) {}

void init_precip_events(model_state& state) {
    const char* card = state.rain_parameters.precip_from_file ? "PRECIP_FILE" : "PRECIP_UNIF";
    refuse_unbuilt(card, "precipitation");
}

void check_lake_levels(model_state&) {}
void init_channel_depths(model_state&) {}
void read_tulp_exchange(model_state&) {}
void init_surface_volume(model_state&) {}

}  // namespace zorva
