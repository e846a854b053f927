// The pipe-network step of the time loop with the solver and the drain
// inflow replaced by stand-ins: the drains are worked out after every step.
#include <gtest/gtest.h>

#include <memory>

#include "model/core/model_state.h"
#include "model/run/physics_table.h"
#include "model/run/run_steps.h"

namespace {

int drain_calls = 0;

int solved(zorva::model_state&, const zorva::superlink_args&) { return 0; }

// Every drain's water surface stands at its water table: no drain takes water.
int no_head_difference(zorva::model_state&) {
    ++drain_calls;
    return 0;
}

// An interval in which no drain took water once switched the drains off for
// the rest of the run, whatever the water table did next.
TEST(PipeNetworkStep, DrainsStayOnAfterAnIntervalInWhichNoneTakesWater) {
    auto s = std::make_unique<zorva::model_state>();
    s->run.options.storm_sewer_given = 1;
    s->pipes.tile_drains_present = 1;
    s->pipes.slink_clock.set_interval(60.0);
    s->pipes.slink_clock.start_at(0.0);
    zorva::physics_table t = zorva::real_physics();
    t.superlink_solve = solved;
    t.tile_drain_inflow = no_head_difference;
    zorva::physics_override use(t);
    drain_calls = 0;
    for (int step = 1; step <= 3; ++step) {
        s->clock.now = step * s->pipes.slink_clock.interval_days;
        zorva::superlink_step(*s);
    }
    EXPECT_EQ(drain_calls, 3);
    EXPECT_EQ(s->pipes.tile_drains_present, 1);
}

}  // namespace
