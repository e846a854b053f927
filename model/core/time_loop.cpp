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

using step_routine = loop_plan::step_routine;
using step_clock = loop_plan::step_clock;

// A step of the pass (a routine of the core, or an entry of the physics
// table), whether the run's card switches let it act at all, and the process
// clock it waits for (null when it looks on every pass).
struct loop_step {
    // A row of the table fills either this or physics_entry and leaves the other null; the plan's
    // constructor tests this one to tell which applies.
    step_routine routine;
    // A pointer to a member, not a routine, so the constant table can name the entry before it is
    // known which physics table is in force.
    step_routine physics_table::*physics_entry;
    // Asked once, when the plan is built; a card switch changed later has no effect on a plan
    // already made.
    bool (*on)(const model_state&);
    step_clock clock;
};

bool always(const model_state&) { return true; }
bool point_sources_on(const model_state& s) { return s.ov_con_trans && s.ov_point_source; }
bool long_term_on(const model_state& s) { return s.long_term != 0; }
bool sacramento_on(const model_state& s) { return s.sacramento != 0; }
bool redistribution_on(const model_state& s) { return s.inf_redist != 0; }
// Needs constituent transport as well as erosion mode 1 exactly; with another mode the step stays
// out of the plan.
bool erosion_transport_on(const model_state& s) { return s.ov_con_trans && s.sed_options.erosion_on == 1; }
bool pipes_on(const model_state& s) { return s.storm_sewer != 0; }
bool ov_constituents_on(const model_state& s) { return s.ov_con_trans != 0; }
bool groundwater_on(const model_state& s) { return s.gw_simulation == 1; }
bool overland_lakes_on(const model_state& s) { return s.overland_lake_map != 0; }
bool chan_constituents_on(const model_state& s) { return s.chan_con_trans != 0; }

// Every pass calls these in this order (the switched-off ones left out).
const std::array<loop_step, 27> loop_steps = {{
    {advance_clock, nullptr, always, nullptr},
    {nullptr, &physics_table::precip_event_step, always, nullptr},
    {event_start_step, nullptr, always, nullptr},
    {nullptr, &physics_table::precip_update_step, always, nullptr},
    {nullptr, &physics_table::add_precip_step, always, nullptr},
    {ov_point_source_step, nullptr, point_sources_on, nullptr},
    {infiltration_step, nullptr, always, &model_state::infil_clock},
    {hmet_step, nullptr, long_term_on, &model_state::hmet_clock},
    {sacramento_step, nullptr, sacramento_on, &model_state::sac_clock},
    {et_step, nullptr, redistribution_on, &model_state::et_clock},
    {overland_step, nullptr, always, &model_state::ov_clock},
    {ov_transport_step, nullptr, erosion_transport_on, &model_state::con_clock},
    {superlink_step, nullptr, pipes_on, &model_state::slink_clock},
    {ov_constituent_source_step, nullptr, ov_constituents_on, nullptr},
    {ov_constituent_transport_step, nullptr, ov_constituents_on, &model_state::con_clock},
    {groundwater_step, nullptr, groundwater_on, &model_state::gw_clock},
    {olake_step, nullptr, overland_lakes_on, nullptr},
    {channel_step, nullptr, always, &model_state::chan_clock},
    {track_peaks, nullptr, always, nullptr},
    {chan_constituent_step, nullptr, chan_constituents_on, nullptr},
    {chan_quality_step, nullptr, chan_constituents_on, &model_state::chan_wq_clock},
    {print_progress, nullptr, always, nullptr},
    {check_run_end, nullptr, always, nullptr},
    {tulp_exchange_step, nullptr, always, nullptr},
    {end_event, nullptr, always, nullptr},
    {write_hydrograph_outputs, nullptr, always, nullptr},
    {write_maps, nullptr, always, nullptr},
}};

// Reports a stored error; true when it stops the run.
bool stops_run() {
    // A positive code is reported even when it does not stop the run. The fatal flag alone decides
    // the result, so a fatal error with code 0 ends the run without a report from here.
    if (err_rec.code > 0) report_error(err_rec);
    return err_rec.fatal != 0;
}

}  // namespace

loop_plan::loop_plan(const model_state& s) {
    // Packs the switched-on steps to the front of steps_ without changing their order, which later
    // steps rely on. steps_ has 27 places, one for each row of loop_steps, so a row added there
    // needs a larger array here too.
    for (const loop_step& step : loop_steps)
        if (step.on(s)) steps_[count_++] = {step.routine ? step.routine : physics().*step.physics_entry, step.clock};
}

bool loop_plan::run_pass(model_state& s) const {
    for (std::size_t k = 0; k < count_; ++k) {
        const entry& e = steps_[k];
        // The clock and s.now are read when the step's turn comes, so changes made by earlier
        // steps of the same pass count. A step that is not due also skips the error check below.
        if (e.clock && !(s.*e.clock).due(s.now)) continue;
        e.routine(s);
        // One cheap test covers the usual case of no error. On a fatal error the remaining steps
        // of the pass are not called.
        if ((err_rec.code | err_rec.fatal) != 0 && stops_run()) return false;
    }
    return true;
}

// Builds a new plan on each call, so the card switches and the physics table are read afresh,
// unlike in run_time_loop, which keeps one plan for all its passes.
bool run_loop_pass(model_state& s) { return loop_plan(s).run_pass(s); }

loop_end run_time_loop(model_state& s, std::int64_t pass_limit) {
    const loop_plan plan(s);
    std::int64_t passes = 0;
    do {
        // Tested before a pass: with a limit of 3, passes 0, 1 and 2 are made and the fourth is
        // refused. If the third clears s.running, the loop ends first and the result is run_ended.
        // Zero or a negative limit means no limit.
        if (pass_limit > 0 && passes == pass_limit) return loop_end::pass_limit;
        if (!plan.run_pass(s)) return loop_end::fatal;
        ++passes;
    } while (s.running);
    // The run flag is looked at only after a pass, so at least one pass is started even if the
    // flag was already down on entry.
    return loop_end::run_ended;
}

}  // namespace zorva
