// The time loop (see time_loop.h) and the order of its steps.
#include "model/core/time_loop.h"

#include <array>

#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/core/physics_table.h"
#include "model/core/run_clock.h"
#include "model/core/run_steps.h"
#include "model/output/run_outputs.h"

namespace zorva {

namespace {

using step_routine = void (*)(model_state&);

void call_precip_event_step(model_state& s) { physics().precip_event_step(s); }
void call_precip_update_step(model_state& s) { physics().precip_update_step(s); }
void call_add_precip_step(model_state& s) { physics().add_precip_step(s); }

// A step of the pass and whether the run's card switches let it act at all.
struct loop_step {
    step_routine routine;
    bool (*on)(const model_state&);
};

bool always(const model_state&) { return true; }
bool point_sources_on(const model_state& s) { return s.ov_con_trans && s.ov_point_source; }
bool long_term_on(const model_state& s) { return s.long_term != 0; }
bool sacramento_on(const model_state& s) { return s.sacramento != 0; }
bool redistribution_on(const model_state& s) { return s.inf_redist != 0; }
bool erosion_transport_on(const model_state& s) { return s.ov_con_trans && s.sed_options.erosion_on == 1; }
bool pipes_on(const model_state& s) { return s.storm_sewer != 0; }
bool ov_constituents_on(const model_state& s) { return s.ov_con_trans != 0; }
bool groundwater_on(const model_state& s) { return s.gw_simulation == 1; }
bool overland_lakes_on(const model_state& s) { return s.overland_lake_map != 0; }
bool chan_constituents_on(const model_state& s) { return s.chan_con_trans != 0; }

// Every pass calls these in this order (the switched-off ones left out).
constexpr std::array<loop_step, 27> loop_steps = {{
    {advance_clock, always},
    {call_precip_event_step, always},
    {event_start_step, always},
    {call_precip_update_step, always},
    {call_add_precip_step, always},
    {ov_point_source_step, point_sources_on},
    {infiltration_step, always},
    {hmet_step, long_term_on},
    {sacramento_step, sacramento_on},
    {et_step, redistribution_on},
    {overland_step, always},
    {ov_transport_step, erosion_transport_on},
    {superlink_step, pipes_on},
    {ov_constituent_source_step, ov_constituents_on},
    {ov_constituent_transport_step, ov_constituents_on},
    {groundwater_step, groundwater_on},
    {olake_step, overland_lakes_on},
    {channel_step, always},
    {track_peaks, always},
    {chan_constituent_step, chan_constituents_on},
    {chan_quality_step, chan_constituents_on},
    {print_progress, always},
    {check_run_end, always},
    {tulp_exchange_step, always},
    {end_event, always},
    {write_hydrograph_outputs, always},
    {write_maps, always},
}};

// Reports a stored error; true when it stops the run.
bool stops_run() {
    if (err_rec.code > 0) report_error(err_rec);
    return err_rec.fatal != 0;
}

}  // namespace

loop_plan::loop_plan(const model_state& s) {
    for (const loop_step& step : loop_steps)
        if (step.on(s)) steps_[count_++] = step.routine;
}

bool loop_plan::run_pass(model_state& s) const {
    for (std::size_t k = 0; k < count_; ++k) {
        steps_[k](s);
        if ((err_rec.code | err_rec.fatal) != 0 && stops_run()) return false;
    }
    return true;
}

bool run_loop_pass(model_state& s) { return loop_plan(s).run_pass(s); }

loop_end run_time_loop(model_state& s, std::int64_t pass_limit) {
    const loop_plan plan(s);
    std::int64_t passes = 0;
    do {
        if (pass_limit > 0 && passes == pass_limit) return loop_end::pass_limit;
        if (!plan.run_pass(s)) return loop_end::fatal;
        ++passes;
    } while (s.running);
    return loop_end::run_ended;
}

}  // namespace zorva
