// The time loop (see time_loop.h) and the order of its steps.
#include "model/run/time_loop.h"

#include <array>
#include <cmath>
#include <string>

#include "model/core/error_record.h"
#include "model/core/ledger.h"
#include "model/core/model_state.h"
#include "model/run/physics_table.h"
#include "model/run/run_clock.h"
#include "model/run/run_steps.h"
#include "model/output/run_outputs.h"

namespace zorva {

namespace {

using step_routine = loop_plan::step_routine;
using step_clock = loop_plan::step_clock;

// A step of the pass (a routine of the core, or an entry of the physics
// table), whether the run's card switches let it act at all, and what it waits
// for: the guard the pass tests before calling it (see loop_plan::entry).
struct loop_step {
    step_routine routine;
    step_routine physics_table::*physics_entry;
    bool (*on)(const model_state&);
    loop_plan::guard guard;
};

// The field `Field` of the state's process member `Member`, as a guard reads it.
template <auto Member, auto Field>
const auto& member_field(const model_state& s) {
    return (s.*Member).*Field;
}

constexpr loop_plan::guard every_pass{};
constexpr loop_plan::guard clock_of(step_clock clock) {
    return {loop_plan::wait::clock, clock, nullptr, nullptr, nullptr};
}
constexpr loop_plan::guard clock_of(loop_plan::transport_clock clock) {
    return {loop_plan::wait::transport_clock, nullptr, clock, nullptr, nullptr};
}
constexpr loop_plan::guard flag_of(loop_plan::step_flag flag) {
    return {loop_plan::wait::flag, nullptr, nullptr, nullptr, flag};
}
constexpr loop_plan::guard time_of(loop_plan::step_time time) {
    return {loop_plan::wait::time, nullptr, nullptr, time, nullptr};
}

bool always(const model_state&) { return true; }
// The progress step prints nothing at all in a quiet run.
bool progress_on(const model_state& s) { return s.run.quiet == 0; }
// Output steps with nothing to write on any pass of the run.
bool hydrograph_outputs_on(const model_state& s) { return s.run.q5_flux || s.run.hyd_write_interval > 0; }
bool maps_on(const model_state& s) { return s.run.map_write_interval > 0; }
bool point_sources_on(const model_state& s) {
    return s.transport.ov_con_on && s.run.options.transport.ov_point_source_given;
}
bool long_term_on(const model_state& s) { return s.run.long_term != 0; }
bool sacramento_on(const model_state& s) { return s.run.options.sacramento_given != 0; }
bool redistribution_on(const model_state& s) { return s.soil.inf_redist != 0; }
bool erosion_transport_on(const model_state& s) {
    return s.transport.ov_con_on && s.run.options.transport.soil_erosion_given == 1;
}
bool pipes_on(const model_state& s) { return s.run.options.storm_sewer_given != 0; }
bool ov_constituents_on(const model_state& s) { return s.transport.ov_con_on != 0; }
bool groundwater_on(const model_state& s) { return s.groundwater.gw_simulation == 1; }
bool overland_lakes_on(const model_state& s) { return s.run.options.overland_lake_map_given != 0; }
bool chan_constituents_on(const model_state& s) { return s.transport.chan_con_on != 0; }

// Every pass calls these in this order (the switched-off ones left out).
const std::array<loop_step, loop_step_count> loop_steps = {{
    {advance_clock, nullptr, always, every_pass},
    {nullptr, &physics_table::precip_event_step, always, every_pass},
    {event_start_step, nullptr, always, time_of(member_field<&model_state::clock, &state_clock::event_start>)},
    {nullptr, &physics_table::precip_update_step, always, every_pass},
    {nullptr, &physics_table::add_precip_step, always, every_pass},
    {ov_point_source_step, nullptr, point_sources_on, every_pass},
    {infiltration_step, nullptr, always, clock_of(member_field<&model_state::soil, &state_soil::infil_clock>)},
    {hmet_step, nullptr, long_term_on, clock_of(member_field<&model_state::et, &state_et::hmet_clock>)},
    {sacramento_step, nullptr, sacramento_on, clock_of(member_field<&model_state::soil, &state_soil::sac_clock>)},
    {et_step, nullptr, redistribution_on, clock_of(member_field<&model_state::et, &state_et::et_clock>)},
    {overland_step, nullptr, always, clock_of(member_field<&model_state::overland, &state_overland::ov_clock>)},
    {ov_transport_step, nullptr, erosion_transport_on, clock_of(&transport_state::con_clock)},
    {superlink_step, nullptr, pipes_on, clock_of(member_field<&model_state::pipes, &state_pipe::slink_clock>)},
    {ov_constituent_source_step, nullptr, ov_constituents_on, every_pass},
    {ov_constituent_transport_step, nullptr, ov_constituents_on, clock_of(&transport_state::con_clock)},
    {groundwater_step, nullptr, groundwater_on,
     clock_of(member_field<&model_state::groundwater, &state_groundwater::gw_clock>)},
    {olake_step, nullptr, overland_lakes_on, every_pass},
    {channel_step, nullptr, always, clock_of(member_field<&model_state::channel, &state_channel::chan_clock>)},
    {track_peaks, nullptr, always, every_pass},
    {chan_constituent_step, nullptr, chan_constituents_on, every_pass},
    {chan_quality_step, nullptr, chan_constituents_on, clock_of(&transport_state::chan_wq_clock)},
    {print_progress, nullptr, progress_on, every_pass},
    {check_run_end, nullptr, always, every_pass},
    {tulp_exchange_step, nullptr, always, flag_of(member_field<&model_state::run, &state_run::tulp_exchange_due>)},
    {end_event, nullptr, always, flag_of(member_field<&model_state::clock, &state_clock::event_ended>)},
    {write_hydrograph_outputs, nullptr, hydrograph_outputs_on, every_pass},
    {write_maps, nullptr, maps_on, every_pass},
}};

// The steps' names for the balance check, in the order of loop_steps.
constexpr std::array<const char*, loop_step_count> step_names = {{
    "advance_clock", "precip_event_step", "event_start_step", "precip_update_step", "add_precip_step",
    "ov_point_source_step", "infiltration_step", "hmet_step", "sacramento_step", "et_step", "overland_step",
    "ov_transport_step", "superlink_step", "ov_constituent_source_step", "ov_constituent_transport_step",
    "groundwater_step", "olake_step", "channel_step", "track_peaks", "chan_constituent_step", "chan_quality_step",
    "print_progress", "check_run_end", "tulp_exchange_step", "end_event", "write_hydrograph_outputs", "write_maps",
}};

// Reports a stored error; true when it stops the run.
bool stops_run() {
    if (err_rec.code > 0) report_error(err_rec);
    return err_rec.fatal != 0;
}

// True when the step's guard lets the pass call it now.
inline bool ready(const model_state& s, const loop_plan::guard& g) {
    switch (g.kind) {
    case loop_plan::wait::none: return true;
    case loop_plan::wait::clock: return g.clock(s).due(s.clock.now);
    case loop_plan::wait::transport_clock: return (s.transport.*g.tclock).due(s.clock.now);
    case loop_plan::wait::flag: return g.flag(s) != 0;
    case loop_plan::wait::time: return std::fabs(s.clock.now - g.time(s)) < s.clock.time_tolerance;
    }
    return true;
}

}  // namespace

loop_plan::loop_plan(const model_state& s) : check_balance_(balance_check_requested()) {
    for (std::size_t k = 0; k < loop_steps.size(); ++k) {
        const loop_step& step = loop_steps[k];
        if (step.on(s))
            steps_[count_++] = {step.routine ? step.routine : physics().*step.physics_entry, step.guard, step_names[k]};
    }
}

bool loop_plan::run_checked_pass(model_state& s) const {
    const entry* const end = steps_.data() + count_;
    // The steps of the pass that ran, named in the check's Error line.
    ran_.clear();
    for (const entry* e = steps_.data(); e != end; ++e) {
        if (!ready(s, e->waits_for)) continue;
        e->routine(s);
        if ((err_rec.code | err_rec.fatal) != 0 && stops_run()) return false;
        if (!ran_.empty()) ran_ += ' ';
        ran_ += e->name;
    }
    // Some steps book what an earlier step of the same pass moved: the
    // stores are weighed once the whole pass is done.
    if (!balance_check_step(s, ran_)) return false;
    balance_check_pass_done(s);
    return true;
}

bool loop_plan::run_pass(model_state& s) const {
    if (check_balance_) return run_checked_pass(s);
    const entry* const end = steps_.data() + count_;
    for (const entry* e = steps_.data(); e != end; ++e) {
        if (!ready(s, e->waits_for)) continue;
        e->routine(s);
        if ((err_rec.code | err_rec.fatal) != 0 && stops_run()) return false;
    }
    return true;
}

bool run_loop_pass(model_state& s) { return loop_plan(s).run_pass(s); }

loop_end run_time_loop(model_state& s, std::int64_t pass_limit) {
    const loop_plan plan(s);
    const bool check = balance_check_requested();
    s.run.ledger_run_start = take_water_snapshot(s);
    if (check) balance_check_start(s);
    std::int64_t passes = 0;
    do {
        if (pass_limit > 0 && passes == pass_limit) return loop_end::pass_limit;
        if (!plan.run_pass(s)) return loop_end::fatal;
        ++passes;
    } while (s.run.running);
    if (check) balance_check_report(s);
    return loop_end::run_ended;
}

}  // namespace zorva
