// Precipitation steps whose bodies come with the precipitation processes.
// Projects are refused at start-up until then (see the precipitation set-up);
// a step called all the same stops the run, since every run has rain.
#include "model/core/unbuilt.h"
#include "model/process/channel_section.h"
#include "model/process/groundwater_wells.h"
#include "model/process/precip_steps.h"
#include "model/process/richards_column.h"

namespace zorva {

void precip_event_step(model_state&) { stop_unbuilt_routine("precip_event_step"); }
void precip_update_step(model_state&) { stop_unbuilt_routine("precip_update_step"); }
void add_precip_step(model_state&) { stop_unbuilt_routine("add_precip_step"); }

// The Richards column solver and the channel sections come with the water movement processes: a project that needs them
// is refused at start-up, naming its card.
void init_richards_column(const richards_column_inputs&, richards_node_arrays&, const richards_column_outputs&) {
    refuse_unbuilt("INF_RICHARDS", "the Richards-equation soil column solver");
}
void ex_section(model_state&, int) { refuse_unbuilt("CHAN_EXPLIC", "explicit channel routing"); }

// Wells come with the groundwater processes: a project whose well table has
// been read is refused here, naming its card.
void wells_from_map(const array2d<int>&, const array2d<int>&, int, int) {
    well_list.clear();
    refuse_unbuilt("USE_WELLS", "groundwater wells");
}

}  // namespace zorva
