// The time loop of a run: one pass per base time step, each pass calling the
// step routines in their fixed order, until the run flag drops or a fatal
// error stops the run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/core/model_state.h"

namespace zorva {

// The number of step routines a pass may call, each listed once.
inline constexpr std::size_t loop_step_count = 27;

enum class loop_end {
    run_ended,   // the run-end rules cleared the run flag
    fatal,       // a step left the fatal flag set
    pass_limit,  // the caller's pass limit was reached first
};

// The step routines of one pass in their fixed order, less the steps whose
// process the card switches keep off for the whole run (they would return at
// once on every pass). A step that acts only when its own process clock is
// due, a flag is raised or a time is reached carries that guard, and the pass
// calls it only then. The precipitation steps are taken from the physics
// table in force when the plan is made.
class loop_plan {
public:
    explicit loop_plan(const model_state& state);
    // Makes one pass; false when a step left the fatal flag set.
    bool run_pass(model_state& state) const;

    using step_routine = void (*)(model_state&);
    // A process clock, time or flag is reached through a function that finds
    // it in its process member of the state (member_field in time_loop.cpp).
    using step_clock = const process_clock& (*)(const model_state&);
    using transport_clock = process_clock transport_state::*;
    using step_time = const double& (*)(const model_state&);
    using step_flag = const int& (*)(const model_state&);
    // What a step waits for before the pass calls it: nothing (every pass),
    // its process clock (or a clock of the transport package) being due, a
    // raised flag, or the master clock lying within the run's time tolerance
    // of a time. The step tests the same condition itself; the pass tests it
    // first to spare the call.
    enum class wait : unsigned char { none, clock, transport_clock, flag, time };
    struct guard {
        wait kind = wait::none;
        step_clock clock = nullptr;
        transport_clock tclock = nullptr;
        step_time time = nullptr;
        step_flag flag = nullptr;
    };
    struct entry {
        step_routine routine;
        guard waits_for;
        const char* name;  // named in the balance check's Error line
    };

private:
    // The pass with the water balance checked after every step.
    bool run_checked_pass(model_state& state) const;

    std::array<entry, loop_step_count> steps_{};
    std::size_t count_ = 0;
    bool check_balance_ = false;
    // Names of the steps a checked pass ran; its capacity is kept from pass to pass.
    mutable std::string ran_;
};

// Makes one pass of the loop; false when a step left the fatal flag set.
bool run_loop_pass(model_state& state);

// Makes passes until the run ends; with pass_limit > 0 at most that many.
loop_end run_time_loop(model_state& state, std::int64_t pass_limit = 0);

}  // namespace zorva
