// Time-loop steps whose bodies come with the physics they drive. Until then a
// step called while its process is switched on stops the run with an internal
// error naming it; with its process off, or when it runs on every pass
// regardless, it leaves the state as it is.
#include "model/core/model_state.h"
#include "model/core/run_steps.h"
#include "model/core/unbuilt.h"

namespace zorva {

namespace {

bool infiltration_on(const model_state& s) {
    return s.inf_redist || s.green_ampt_on || s.inf_layered_soil || s.inf_richards;
}

}  // namespace

void event_start_step(model_state&) {}
void ov_point_source_step(model_state& s) {
    if (s.ov_con_trans && s.ov_point_source) stop_unbuilt_routine("ov_point_source_step");
}
void infiltration_step(model_state& s) {
    if (infiltration_on(s)) stop_unbuilt_routine("infiltration_step");
}
void hmet_step(model_state& s) {
    if (s.long_term) stop_unbuilt_routine("hmet_step");
}
void sacramento_step(model_state& s) {
    if (s.sacramento) stop_unbuilt_routine("sacramento_step");
}
void et_step(model_state& s) {
    if (s.inf_redist) stop_unbuilt_routine("et_step");
}
// Overland flow is routed in every run.
void overland_step(model_state&) { stop_unbuilt_routine("overland_step"); }
void ov_transport_step(model_state& s) {
    if (s.ov_con_trans && s.sed_options.erosion_on == 1) stop_unbuilt_routine("ov_transport_step");
}
void superlink_step(model_state& s) {
    if (s.storm_sewer) stop_unbuilt_routine("superlink_step");
}
void ov_constituent_source_step(model_state& s) {
    if (s.ov_con_trans) stop_unbuilt_routine("ov_constituent_source_step");
}
void ov_constituent_transport_step(model_state& s) {
    if (s.ov_con_trans) stop_unbuilt_routine("ov_constituent_transport_step");
}
void groundwater_step(model_state& s) {
    if (s.gw_simulation == 1) stop_unbuilt_routine("groundwater_step");
}
void olake_step(model_state& s) {
    if (s.overland_lake_map) stop_unbuilt_routine("olake_step");
}
void channel_step(model_state& s) {
    if (s.chan_explic) stop_unbuilt_routine("channel_step");
}
void track_peaks(model_state&) {}
void chan_constituent_step(model_state& s) {
    if (s.chan_con_trans) stop_unbuilt_routine("chan_constituent_step");
}
void chan_quality_step(model_state& s) {
    if (s.chan_con_trans) stop_unbuilt_routine("chan_quality_step");
}
void print_progress(model_state&) {}
void check_run_end(model_state&) {}

}  // namespace zorva
