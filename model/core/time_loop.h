// The time loop of a run: one pass per base time step, each pass calling the
// step routines in their fixed order, until the run flag drops or a fatal
// error stops the run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/core/model_state.h"

namespace zorva {

enum class loop_end {
    run_ended,   // the run-end rules cleared the run flag
    fatal,       // a step left the fatal flag set
    pass_limit,  // the caller's pass limit was reached first
};

// The step routines of one pass in their fixed order, less the steps whose
// process the card switches keep off for the whole run (they would return at
// once on every pass). A step that acts only when its own process clock is
// due carries that clock, and the pass calls it only then. The precipitation
// steps are taken from the physics table in force when the plan is made.
class loop_plan {
public:
    explicit loop_plan(const model_state& state);
    // Makes one pass; false when a step left the fatal flag set.
    bool run_pass(model_state& state) const;

    using step_routine = void (*)(model_state&);
    using step_clock = process_clock model_state::*;
    struct entry {
        step_routine routine;
        step_clock clock;  // null: called on every pass
    };

private:
    std::array<entry, 27> steps_{};
    std::size_t count_ = 0;
};

// Makes one pass of the loop; false when a step left the fatal flag set.
bool run_loop_pass(model_state& state);

// Makes passes until the run ends; with pass_limit > 0 at most that many.
loop_end run_time_loop(model_state& state, std::int64_t pass_limit = 0);

}  // namespace zorva
