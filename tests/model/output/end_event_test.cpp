// The end of an event: the event report of a small uniform-rain run driven
// through the time loop and of an event without rain (compared with their
// golden files), and the event balance, soil water and calibration hand-over
// at their edges.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/run/run_steps.h"
#include "model/run/time_loop.h"
#include "model/output/run_outputs.h"
#include "support/test_support.h"
#include "time_loop_double.h"

namespace {

using testing_support::read_file;
using testing_support::TempDir;
using zorva::model_state;

std::string golden(const std::string& name) {
    return read_file(std::string(TESTS_DIR) + "/model/fixtures/" + name);
}

// Opens the summary file of `s` in `dir`; the text is read back after close.
void open_summary(model_state& s, const TempDir& dir) {
    s.run.summary_fp.reset(std::fopen(dir.file("run.sum").string().c_str(), "w"));
    ASSERT_TRUE(s.run.summary_fp);
}

std::string close_summary(model_state& s, const TempDir& dir) {
    s.run.summary_fp.reset();
    return dir.read("run.sum");
}

using EndOfEventRun = loop_testing::LoopRun;

TEST_F(EndOfEventRun, UniformRainEventReportMatchesItsGoldenFile) {
    TempDir dir;
    open_summary(*s, dir);
    s->run.options.manning_n_given = 1;
    s->run.map_write_interval = 60;
    s->run.hyd_write_interval = 5;
    s->precip.event_start_year = 2020;
    s->precip.event_start_month = 6;
    s->precip.event_start_day = 1;
    uniform_rain_run(30);
    ASSERT_EQ(run(1000), zorva::loop_end::run_ended);
    EXPECT_EQ(s->run.event_limit, 1);
    EXPECT_EQ(s->clock.event_ended, 0);
    EXPECT_NEAR(s->run.rain_volume, 2.4, 1e-9);
    EXPECT_EQ(close_summary(*s, dir), golden("end_event_uniform.sum"));
}

// A state that has just ended an event on a four-cell watershed.
class EndOfEvent : public ::testing::Test {
protected:
    void SetUp() override {
        zorva::clear_error(zorva::err_rec);
        s = std::make_unique<model_state>();
        zorva::construct_model_state(*s);
        s->grid.ncells = 4;
        s->grid.gridsize = 10.0;
        s->run.dt = 60.0;
        s->precip.event_number = 1;
        s->run.map_write_interval = 1;
        s->run.hyd_write_interval = 1;
        for (auto* a : {&s->overland.ov_depth, &s->soil.ga_pulse_infil_depth}) a->assign_zero(4);
        s->clock.event_ended = 1;
    }
    std::unique_ptr<model_state> s;
};

TEST_F(EndOfEvent, EventWithoutRainPrintsTheNoInputErrorAndKeepsEarlierTotals) {
    TempDir dir;
    open_summary(*s, dir);
    s->run.event_water_in = 12.5;  // left by an earlier event
    s->run.event_water_out = 12.0;
    zorva::end_event(*s);
    EXPECT_DOUBLE_EQ(s->run.mass_balance_error, -1.0);
    EXPECT_DOUBLE_EQ(s->run.event_water_in, 12.5);
    EXPECT_DOUBLE_EQ(s->run.event_water_out, 12.0);
    EXPECT_EQ(close_summary(*s, dir), golden("end_event_no_rain.sum"));
}

TEST_F(EndOfEvent, ActsOnlyOnAnEndedEvent) {
    s->clock.event_ended = 0;
    s->run.rain_volume = 10.0;
    zorva::end_event(*s);
    EXPECT_EQ(s->run.event_limit, 0);
    EXPECT_DOUBLE_EQ(s->run.mass_balance_error, 0.0);
}

// With Sacramento the printed input and output are D and D + N, so that the
// printed error -N/D is (In - Out)/In.
TEST_F(EndOfEvent, SacramentoEventSetsInputAndOutputOfItsError) {
    s->channel.chan_explic = 1;
    s->run.options.sacramento_given = 1;
    s->run.rain_volume = 100.0;
    s->books.sac_subsurface_volume_start = 50.0;
    s->books.discharge_volume_sum = 30.0;
    s->grid.watershed_area = 400.0;
    s->soil.sac.uztwc = 100.0;  // 100 mm over 400 m2: 40 m3 at the end
    zorva::end_event(*s);
    const double d = 150.0, n = 150.0 - 30.0 - 40.0;
    EXPECT_DOUBLE_EQ(s->run.mass_balance_error, -n / d);
    EXPECT_DOUBLE_EQ(s->run.event_water_in, d);
    EXPECT_DOUBLE_EQ(s->run.event_water_out, d + n);
    EXPECT_DOUBLE_EQ((s->run.event_water_in - s->run.event_water_out) / s->run.event_water_in, s->run.mass_balance_error);
}

// Stream point sinks over two events: each event shows its own volume.
TEST_F(EndOfEvent, PointSinkVolumeIsTheEventsOwn) {
    s->channel.chan_explic = 1;
    s->run.rain_volume = 10.0;
    s->channel.stream_pointsource.assign_zero(1, 1);
    s->channel.stream_point_sink_volume_run = 4.0;
    zorva::end_event(*s);
    EXPECT_DOUBLE_EQ(s->channel.stream_point_sink_volume_event, 4.0);
    s->channel.stream_point_sink_volume_event_start = 4.0;  // taken by the next event start
    s->channel.stream_point_sink_volume_run = 7.0;
    s->clock.event_ended = 1;
    zorva::end_event(*s);
    EXPECT_DOUBLE_EQ(s->channel.stream_point_sink_volume_event, 3.0);
    EXPECT_EQ(s->run.event_limit, 2);
}

// Water the channel sections added to raise negative areas to zero during the
// event is an input of its balance, with and without Sacramento; what earlier
// events added is not.
TEST_F(EndOfEvent, ChannelCleanUpOfTheEventClosesItsBalance) {
    for (const int sacramento : {0, 1}) {
        SCOPED_TRACE(sacramento ? "Sacramento" : "channels");
        s->channel.chan_explic = 1;
        s->run.options.sacramento_given = sacramento;
        s->grid.watershed_area = 400.0;
        s->channel.chan_cleanup_volume = 2.0;  // added by an earlier event
        s->books.precip_volume_total = s->books.outlet_volume_run = 0.0;
        zorva::book_start_event(*s);
        s->run.ledger_event_start = zorva::take_water_snapshot(*s);
        s->channel.chan_cleanup_volume += 3.0;
        s->run.rain_volume = s->books.precip_volume_total = 10.0;
        s->books.discharge_volume_sum = s->books.outlet_volume_run = 13.0;
        s->clock.event_ended = 1;
        zorva::end_event(*s);
        EXPECT_DOUBLE_EQ(s->channel.chan_cleanup_volume_event, 3.0);
        EXPECT_DOUBLE_EQ(s->run.mass_balance_error, 0.0);
        EXPECT_DOUBLE_EQ(s->run.event_water_in, 13.0);
    }
}

// Richards columns of three nodes, 10 cm thick, water content half of saturation.
class RichardsSoilWater : public EndOfEvent {
protected:
    void SetUp() override {
        EndOfEvent::SetUp();
        s->run.long_term = 1;
        s->soil.inf_richards = 1;
        for (auto* a : {&s->soil.recharge_depth, &s->et.cum_et_depth, &s->soil.net_infil_depth}) a->assign_zero(4);
        s->soil.cell_soil_nodes.assign_zero(4);
        auto& r = s->soil.richards_nodes;
        for (auto* a : {&r.THETA, &r.THETAS, &r.DZ}) a->assign_zero(4, 3);
        for (int i = 1; i <= 4; ++i) {
            s->soil.cell_soil_nodes[i] = 3;
            for (int j = 1; j <= 3; ++j) {
                r.THETA[i][j] = 0.2;
                r.THETAS[i][j] = 0.4;
                r.DZ[i][j] = 10.0;
            }
        }
    }
};

TEST_F(RichardsSoilWater, BasinSoilWaterStopsAtTheColumnsLastNodeAndIsZeroWithoutDepth) {
    struct row {
        double depth_cm;
        double expected;
    };
    // Depth 15 takes one layer; depth 1000 takes every layer the column has.
    for (const row& r : {row{15.0, 0.5}, row{1000.0, 0.5}, row{0.0, 0.0}, row{-5.0, 0.0}}) {
        s->soil.soil_moist_depth_cm = r.depth_cm;
        s->clock.event_ended = 1;
        zorva::end_event(*s);
        EXPECT_DOUBLE_EQ(s->soil.basin_soil_water_final, r.expected) << r.depth_cm;
    }
    // The event's soil volume counts nodes 1..count-1: 2 x 0.2 x 0.1 m x 100 m2 per cell.
    EXPECT_DOUBLE_EQ(s->soil.soil_volume_final, 4 * 4.0);
    EXPECT_EQ(s->soil.soil_nodes_end, 8);
}

// Three hydrograph locations: the stride is 4, event 2's outlet values land in
// slot 5, location 3's in slot 8; with the cfs option every value is times 35.32.
TEST_F(EndOfEvent, CalibrationSlotsAndOptimisationRow) {
    TempDir dir;
    zorva::calib_results r;
    r.slot_count = 4;
    r.sim_peak.assign(13, 0.0);
    r.sim_volume.assign(13, 0.0);
    r.running_peak = {0.0, 1.0, 2.0, 3.0, 0.0};
    r.running_volume = {0.0, 10.0, 20.0, 30.0, 0.0};
    s->run.run_results = &r;
    s->run.optimize = 1;
    s->run.optimize_fp.reset(std::fopen(dir.file("opt.out").string().c_str(), "w"));
    s->run.options.in_hyd_location_given = 1;
    s->channel.nhyd_locations = 3;
    s->precip.event_number = 2;
    s->run.outlet_peak_q = 0.5;
    s->books.discharge_volume_sum = 100.0;
    s->run.qout_cfs = 1;
    zorva::end_event(*s);
    EXPECT_DOUBLE_EQ(r.sim_peak[5], 0.5 * 35.32);
    EXPECT_DOUBLE_EQ(r.sim_volume[5], 100.0 * 35.32);
    EXPECT_DOUBLE_EQ(r.sim_peak[8], 3.0 * 35.32);
    EXPECT_DOUBLE_EQ(r.sim_volume[8], 30.0 * 35.32);
    EXPECT_DOUBLE_EQ(r.sim_peak[1], 0.0);
    s->run.optimize_fp.reset();
    EXPECT_EQ(dir.read("opt.out"), "2    17.66        3532.0   35.32         353.2   70.64         706.4  105.96"
                                   "        1059.6\n");
}

}  // namespace
