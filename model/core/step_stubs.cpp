// Time-loop steps whose bodies come with the physics they drive. Until then
// each leaves the state as it is; a project that needs one is refused at start-up.
#include "model/core/run_steps.h"

namespace zorva {

void event_start_step(model_state&) {}
void ov_point_source_step(model_state&) {}
void infiltration_step(model_state&) {}
void hmet_step(model_state&) {}
void sacramento_step(model_state&) {}
void et_step(model_state&) {}
void overland_step(model_state&) {}
void ov_transport_step(model_state&) {}
void superlink_step(model_state&) {}
void ov_constituent_source_step(model_state&) {}
void ov_constituent_transport_step(model_state&) {}
void groundwater_step(model_state&) {}
void olake_step(model_state&) {}
void channel_step(model_state&) {}
void track_peaks(model_state&) {}
void chan_constituent_step(model_state&) {}
void chan_quality_step(model_state&) {}
void print_progress(model_state&) {}
void check_run_end(model_state&) {}

}  // namespace zorva
