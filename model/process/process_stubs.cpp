// Precipitation steps whose bodies come with the precipitation processes.
// Projects are refused at start-up until then (see the precipitation set-up);
// a step called all the same stops the run, since every run has rain.
#include "model/core/unbuilt.h"
#include "model/process/precip_steps.h"
#include "model/process/richards_column.h"
#include "model/process/superlink_reader.h"

namespace zorva {

void precip_event_step(model_state&) { stop_unbuilt_routine("precip_event_step"); }
void precip_update_step(model_state&) { stop_unbuilt_routine("precip_update_step"); }
void add_precip_step(model_state&) { stop_unbuilt_routine("add_precip_step"); }

// The Richards column solver and the pipe-network
// reader come with the water movement processes: a project that needs them
// is refused at start-up, naming its card.
void init_richards_column(const richards_column_inputs&, richards_node_arrays&, const richards_column_outputs&) {
    refuse_unbuilt("INF_RICHARDS", "the Richards-equation soil column solver");
}
int read_superlink_file(std::FILE*, std::FILE*, model_state&) {
    refuse_unbuilt("STORM_SEWER", "the pipe network");
    return 0;
}

}  // namespace zorva
