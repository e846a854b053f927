// The pipe-network step of the time loop with the solver and the drain
// inflow replaced by stand-ins: the drains are worked out after every step,
// and the entries get the arrays of the other members they work on.
#include <gtest/gtest.h>

#include <memory>

#include "model/core/model_state.h"
#include "model/run/physics_table.h"
#include "model/run/run_steps.h"

namespace {

int drain_calls = 0;

int solved(zorva::model_state&, const zorva::superlink_args&) { return 0; }

// Every drain's water surface stands at its water table: no drain takes water.
int no_head_difference(zorva::model_state&, const zorva::tile_drain_args&) {
    ++drain_calls;
    return 0;
}

// A run with pipes and drains whose pipe step acts every minute from time 0.
std::unique_ptr<zorva::model_state> drained_network() {
    auto s = std::make_unique<zorva::model_state>();
    s->run.options.storm_sewer_given = 1;
    s->pipes.tile_drains_present = 1;
    s->pipes.slink_clock.set_interval(60.0);
    s->pipes.slink_clock.start_at(0.0);
    return s;
}

// The real table with the solver and the drain inflow replaced.
zorva::physics_table stand_ins(int (*solver)(zorva::model_state&, const zorva::superlink_args&),
                               int (*drains)(zorva::model_state&, const zorva::tile_drain_args&)) {
    zorva::physics_table t = zorva::real_physics();
    t.superlink_solve = solver;
    t.tile_drain_inflow = drains;
    return t;
}

// An interval in which no drain took water once switched the drains off for
// the rest of the run, whatever the water table did next.
TEST(PipeNetworkStep, DrainsStayOnAfterAnIntervalInWhichNoneTakesWater) {
    auto s = drained_network();
    const zorva::physics_table t = stand_ins(solved, no_head_difference);
    zorva::physics_override use(t);
    drain_calls = 0;
    for (int step = 1; step <= 3; ++step) {
        s->clock.now = step * s->pipes.slink_clock.interval_days;
        zorva::superlink_step(*s);
    }
    EXPECT_EQ(drain_calls, 3);
    EXPECT_EQ(s->pipes.tile_drains_present, 1);
}

zorva::superlink_args solver_got;
zorva::tile_drain_args drains_got;

int record_solver(zorva::model_state&, const zorva::superlink_args& a) {
    solver_got = a;
    return 0;
}

int record_drains(zorva::model_state&, const zorva::tile_drain_args& a) {
    drains_got = a;
    return 0;
}

// The solver works on the cell depths and the channel outfalls of the run,
// and on the overland lakes only with a lake map; the drains on the water
// table, capped by the aquifer only where it is simulated.
TEST(PipeNetworkStep, EntriesGetTheArraysOfTheOtherMembers) {
    const struct {
        int lake_map, gw_simulation;
    } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& c : cases) {
        auto s = drained_network();
        s->run.options.overland_lake_map_given = c.lake_map;
        s->groundwater.gw_simulation = c.gw_simulation;
        s->pipes.slink_call_count = 4;
        for (auto* a : {&s->overland.ov_depth, &s->channel.sjunc_outlet_q, &s->channel.sjunc_outlet_pending,
                        &s->groundwater.water_table, &s->groundwater.aquifer_bottom, &s->groundwater.gw_storage_coef})
            a->assign_zero(2);
        s->overland.olake_cell.assign_zero(2);
        s->overland.overland_lakes.resize(2);
        const zorva::physics_table t = stand_ins(record_solver, record_drains);
        zorva::physics_override use(t);
        solver_got = {};
        drains_got = {};
        s->clock.now = s->pipes.slink_clock.interval_days;
        zorva::superlink_step(*s);
        const bool lakes = c.lake_map == 1, aquifer = c.gw_simulation == 1;
        EXPECT_NEAR(solver_got.dt, 60.0, 1e-6);
        EXPECT_EQ(solver_got.call_count, 4);
        EXPECT_EQ(solver_got.ov_depth, s->overland.ov_depth.data());
        EXPECT_EQ(solver_got.olake_cell, lakes ? s->overland.olake_cell.data() : nullptr) << c.lake_map;
        EXPECT_EQ(solver_got.overland_lakes, lakes ? s->overland.overland_lakes.data() : nullptr) << c.lake_map;
        EXPECT_EQ(solver_got.sjunc_outlet_q, s->channel.sjunc_outlet_q.data());
        EXPECT_EQ(solver_got.sjunc_outlet_pending, s->channel.sjunc_outlet_pending.data());
        EXPECT_EQ(drains_got.water_table, s->groundwater.water_table.data());
        EXPECT_EQ(drains_got.aquifer_bottom, aquifer ? s->groundwater.aquifer_bottom.data() : nullptr);
        EXPECT_EQ(drains_got.gw_storage_coef, aquifer ? s->groundwater.gw_storage_coef.data() : nullptr);
    }
}

}  // namespace
