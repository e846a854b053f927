// The end of an event: the event report of a small uniform-rain run driven
// through the time loop (its water balance closes on the printed terms, its
// rain and discharge agree with the rain given and the outlet series written)
// and of an event without input, and the event balance, soil water and
// calibration hand-over at their edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "combination/balance_judge.h"
#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/run/run_steps.h"
#include "model/run/time_loop.h"
#include "model/output/run_outputs.h"
#include "support/test_support.h"
#include "time_loop_double.h"

namespace {

using testing_support::TempDir;
using zorva::model_state;

// Opens the summary file of `s` in `dir`; the text is read back after close.
void open_summary(model_state& s, const TempDir& dir) {
    s.run.summary_fp.reset(std::fopen(dir.file("run.sum").string().c_str(), "w"));
    ASSERT_TRUE(s.run.summary_fp);
}

std::string close_summary(model_state& s, const TempDir& dir) {
    s.run.summary_fp.reset();
    return dir.read("run.sum");
}

// The number printed after `label` on the summary's first line holding it; NaN when there is none.
double printed(const std::string& summary, const std::string& label) {
    const auto at = summary.find(label);
    if (at == std::string::npos) return std::nan("");
    std::istringstream rest(summary.substr(at + label.size()));
    double x = std::nan("");
    rest >> x;
    return x;
}

bool has_line(const std::string& summary, const std::string& line) {
    return summary.find("\n" + line + "\n") != std::string::npos || summary.rfind(line + "\n", 0) == 0;
}

using EndOfEventRun = loop_testing::LoopRun;

// 36 mm/h for 10 minutes on four 100 m cells: 240 m3 of rain (enough for the
// printed tenths to show a fault), all of which the router takes to the
// outlet before the run ends.
TEST_F(EndOfEventRun, UniformRainEventBalancesAndAgreesWithTheRainAndTheOutletSeries) {
    TempDir dir;
    open_summary(*s, dir);
    s->grid.gridsize = 100.0;
    s->run.options.manning_n_given = 1;
    s->run.options.sig_outlet_hydro_given = 1;  // the outlet series with six decimals
    s->run.sig_outlet_hydro_fp.reset(std::fopen(dir.file("q.out").string().c_str(), "w"));
    s->run.map_write_interval = 60;
    s->run.hyd_write_interval = 1;
    s->precip.event_start_year = 2020;
    s->precip.event_start_month = 6;
    s->precip.event_start_day = 1;
    uniform_rain_run(30);
    ASSERT_EQ(run(1000), zorva::loop_end::run_ended);
    EXPECT_EQ(s->run.event_limit, 1);
    s->run.sig_outlet_hydro_fp.reset();
    const std::string summary = close_summary(*s, dir);

    EXPECT_EQ(combination::event_water_faults(summary, 1), "") << summary;
    const double rain = 36.0 / 1000.0 * 10.0 / 60.0 * 4 * 100.0 * 100.0;
    EXPECT_NEAR(printed(summary, "volume of total rainfall:"), rain, 0.05);
    EXPECT_NEAR(printed(summary, "Mass input + original mass:"), rain, 1e-4);

    // The outlet series: one row per 60 s pass (minute, m3/s), each holding for its pass.
    const std::string series = dir.read("q.out");
    std::istringstream rows(series);
    double minute = 0.0, q = 0.0, volume = 0.0;
    int count = 0;
    while (rows >> minute >> q) {
        EXPECT_DOUBLE_EQ(minute, count) << series;
        volume += q * 60.0;
        ++count;
    }
    EXPECT_GE(count, 30) << series;  // the run's 30 minutes, and on while water still leaves
    EXPECT_NEAR(volume, rain, 1e-3) << series;
    EXPECT_NEAR(printed(summary, "volume of discharge:"), volume, 0.05);
    EXPECT_NEAR(printed(summary, "Mass output + final mass:"), volume, 1e-3);
    EXPECT_NEAR(printed(summary, "mass conservation error:"), 0.0, 1e-4);

    // What users read first: the event's date and its rain.
    EXPECT_TRUE(has_line(summary, "            Event began on 06/01/2020 at 00:00")) << summary;
    EXPECT_TRUE(has_line(summary, "   With uniform rainfall of   36.0 mm/h for   10.0 minutes.")) << summary;
    EXPECT_TRUE(has_line(summary, "No Warnings.")) << summary;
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

// An event without any input: minus 100 percent, the note that no rain was
// input and the warning; the totals an earlier event left are printed as they
// were, and every volume of the event is zero.
TEST_F(EndOfEvent, EventWithoutRainPrintsTheNoInputErrorAndKeepsEarlierTotals) {
    TempDir dir;
    open_summary(*s, dir);
    s->run.event_water_in = 12.5;  // left by an earlier event
    s->run.event_water_out = 12.0;
    zorva::end_event(*s);
    EXPECT_DOUBLE_EQ(s->run.mass_balance_error, -1.0);
    EXPECT_DOUBLE_EQ(s->run.event_water_in, 12.5);
    EXPECT_DOUBLE_EQ(s->run.event_water_out, 12.0);
    const std::string summary = close_summary(*s, dir);
    EXPECT_EQ(combination::event_water_faults(summary, 1), "") << summary;
    for (const char* label : {"volume of total rainfall:", "initial volume of overland flow:", "volume of discharge:",
                              "volume of infiltrated water:", "volume remaining on surface:"})
        EXPECT_EQ(printed(summary, label), 0.0) << label;
    for (const char* line : {"mass conservation error:             -100.000000 percent",
                             "Note: positive mass conservation error indicates mass was created.",
                             "Mass input + original mass:           12.500000 m3",
                             "Mass output + final mass:             12.000000 m3", "Note: no rainfall was input.",
                             "-Mass conservation error (absolute) is larger than typical values (<2 percent)."})
        EXPECT_TRUE(has_line(summary, line)) << line << "\n" << summary;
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
    EXPECT_DOUBLE_EQ((s->run.event_water_in - s->run.event_water_out) / s->run.event_water_in,
                     s->run.mass_balance_error);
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
