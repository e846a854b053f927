// The run state record: construction defaults and names, destruction reports,
// and independence of two records made one after the other.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/core/calib_results.h"
#include "model/core/model_state.h"

namespace {

using zorva::model_state;

std::unique_ptr<model_state> made() {
    auto s = std::make_unique<model_state>();
    zorva::construct_model_state(*s);
    return s;
}

TEST(ModelState, ConstructionDefaults) {
    auto s = made();
    EXPECT_DOUBLE_EQ(s->transport.water_density_gm3, 998200.0);
    EXPECT_DOUBLE_EQ(s->run.m3_to_ft3, 35.314667);
    EXPECT_EQ(s->grid.grass_float_maps, 1);
    EXPECT_DOUBLE_EQ(s->soil.top_layer_depth_cm, 10.0);
    EXPECT_EQ(s->run.options.overtype, 1);
    EXPECT_EQ(s->transport.chan_con_out_path, "con_output");
    EXPECT_EQ(s->precip.precip_read_status, 1);
    EXPECT_EQ(s->transport.sed_options.nsed_mass_slots, 4);
    EXPECT_EQ(s->run.rain_parameters.rain_thiessen, 1);
    EXPECT_EQ(s->transport.num_contam, -1);
    EXPECT_EQ(s->run.options.x_freq, -1);
    EXPECT_EQ(s->run.flush_buffer, 5000);
    EXPECT_EQ(s->transport.ov_mass_init_run.name(), "ov_mass_init_run");
    EXPECT_EQ(s->transport.global_precip_mass_run.name(), "");
    EXPECT_EQ(s->transport.constituent_type.name(), "constituent_type");
    EXPECT_DOUBLE_EQ(s->clock.now, 0.0);
    EXPECT_DOUBLE_EQ(s->clock.time_tolerance, 0.0);
}

TEST(ModelState, DestructionReportsEachMisusedBookOnce) {
    auto empty = made();
    testing::internal::CaptureStdout();
    zorva::destroy_model_state(*empty);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    auto s = made();
    s->transport.ov_outlet_mass_run.grow(2);
    s->transport.global_mass_init_run.grow(2);
    s->transport.ov_outlet_mass_run[3] = 1.0;
    s->transport.ov_outlet_mass_run[0] = 1.0;
    s->transport.global_mass_init_run[5] = 1.0;
    testing::internal::CaptureStdout();
    zorva::destroy_model_state(*s);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: bad range addressed in array\nError: bad range addressed in array\n");
}

TEST(ModelState, TwoRecordsShareNothing) {
    auto first = made();
    first->transport.ov_mass_init_run.grow(3, 2.0);
    first->run.dt = 17.0;
    first->soil.soil_types[5].value[4] = 1.0;
    first->run.run_parameters.timestep = 9.0;
    zorva::destroy_model_state(*first);
    first.reset();

    auto second = made();
    EXPECT_EQ(second->transport.ov_mass_init_run.n(), 0);
    EXPECT_DOUBLE_EQ(second->run.dt, 0.0);
    EXPECT_DOUBLE_EQ(second->soil.soil_types[5].value[4], 0.0);
    EXPECT_DOUBLE_EQ(second->run.run_parameters.timestep, 0.0);
}

TEST(CalibResults, SizedFromEventsAndLocationsWithEverySlotUnset) {
    auto s = made();
    zorva::alloc_calib_results(*s);
    EXPECT_EQ(s->run.run_results, nullptr);  // optimisation off: nothing made

    s->run.optimize = 1;
    s->precip.nevents = 3;
    s->channel.nhyd_locations = 2;
    zorva::alloc_calib_results(*s);
    ASSERT_NE(s->run.run_results, nullptr);
    const auto& r = *s->run.run_results;
    EXPECT_EQ(r.event_count, 3);
    EXPECT_EQ(r.slot_count, 3);
    EXPECT_EQ(r.sim_peak.size(), 10u);
    EXPECT_EQ(r.sim_volume.size(), 10u);
    EXPECT_EQ(r.running_peak.size(), 4u);
    for (double v : r.running_peak) EXPECT_EQ(v, 0.0);
    // Until an event stores its values, every slot tells that it was not reached.
    for (double v : r.sim_peak) EXPECT_TRUE(std::isnan(v));
    for (double v : r.sim_volume) EXPECT_TRUE(std::isnan(v));

    // A record passed in by the caller is re-sized, not replaced; a run that
    // counts no events (uniform rain) still has the slots of its one event.
    zorva::calib_results mine;
    auto t = made();
    t->run.optimize = 1;
    t->run.run_results = &mine;
    t->precip.nevents = 0;
    t->channel.nhyd_locations = 1;
    zorva::alloc_calib_results(*t);
    EXPECT_EQ(t->run.run_results, &mine);
    EXPECT_EQ(mine.event_count, 1);
    EXPECT_EQ(mine.sim_peak.size(), 3u);
    EXPECT_EQ(t->precip.nevents, 0);
}

}  // namespace
