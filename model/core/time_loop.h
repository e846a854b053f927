// The time loop of a run: one pass per base time step, each pass calling the
// step routines in their fixed order, until the run flag drops or a fatal
// error stops the run.
#pragma once

#include <cstdint>

namespace zorva {

struct model_state;

enum class loop_end {
    run_ended,   // the run-end rules cleared the run flag
    fatal,       // a step left the fatal flag set
    pass_limit,  // the caller's pass limit was reached first
};

// Makes one pass of the loop; false when a step left the fatal flag set.
bool run_loop_pass(model_state& state);

// Makes passes until the run ends; with pass_limit > 0 at most that many.
loop_end run_time_loop(model_state& state, std::int64_t pass_limit = 0);

}  // namespace zorva
