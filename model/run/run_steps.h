// The time-loop steps of the run core. Each is called on every pass and decides
// from its card switches and its own process clock whether it acts.
#pragma once

namespace zorva {

struct model_state;
struct gw_solve_args;

void event_start_step(model_state& state);
void precip_event_step(model_state& state);
void precip_update_step(model_state& state);
// Adds the rain of the interval to the cells' surface water and the lakes.
void add_precip_step(model_state& state);
void ov_point_source_step(model_state& state);
void infiltration_step(model_state& state);
void hmet_step(model_state& state);
void sacramento_step(model_state& state);
void et_step(model_state& state);
void overland_step(model_state& state);
void ov_transport_step(model_state& state);
void superlink_step(model_state& state);
void ov_constituent_source_step(model_state& state);
void ov_constituent_transport_step(model_state& state);
void groundwater_step(model_state& state);
// The groundwater entries' arguments at a call: the interval and what they
// read of, and write into, the soil, overland, pipes and channel members.
gw_solve_args groundwater_args_for(model_state& state, double dt);
// The stream- and lake-bed exchange of the physics table with its arguments
// filled at each call (the channel router calls it at each sub-step).
int routed_aquifer_exchange(model_state& state, const gw_solve_args& args);
// Water the steps moved toward the aquifer after its last solve (the soil
// column coupling, the stream and lake exchange, exfiltration and recharge)
// reaches it only at its next solve; at the end of the run, before the final
// balance, this books it as the aquifer's (the water table, which the soil
// books also read, is left as the last solve left it). The run driver calls
// it after the time loop, before the writers' final summaries.
void settle_groundwater(model_state& state);
void olake_step(model_state& state);
void channel_step(model_state& state);
void track_peaks(model_state& state);
void chan_constituent_step(model_state& state);
void chan_quality_step(model_state& state);
void print_progress(model_state& state);
void check_run_end(model_state& state);
// The end of an event: totals, balance, report, calibration record.
void end_event(model_state& state);

}  // namespace zorva
