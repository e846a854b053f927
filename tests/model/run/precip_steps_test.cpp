// Tests of the precipitation steps inside the time loop: the rain of each
// record kind reaches the cells in full (hand-computed volumes on a three-cell
// row), events start and end at their record times, rain on lakes and snow
// goes to its own store, and bad record times stop the run. The overland
// router is a double that keeps the water where it falls.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "grid_test_support.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/julian_dates.h"
#include "model/run/physics_table.h"
#include "model/run/run_clock.h"
#include "model/run/time_loop.h"
#include "model/core/time_series.h"
#include "model/input/input_sequence.h"
#include "tests/support/test_support.h"

namespace {

using namespace zorva;
using testing_support::console_of;
using testing_support::TempDir;

constexpr int ncells = 3;
// Step lengths come from Julian dates, good to about 1e-7 s a day.
constexpr double rel = 1e-6;
constexpr double cell_area_m2 = 100.0;

double hold_water(model_state&, const overland_route_args&) { return 0.0; }

const physics_table& held_surface() {
    static const physics_table table = [] {
        physics_table t = real_physics();
        t.explicit_overland_route = hold_water;
        t.ade_overland_route = hold_water;
        return t;
    }();
    return table;
}

// A row of three 10 m cells (centres (5, 5), (15, 5), (25, 5)), 60 s base
// step, 120 s overland interval, runs starting 2020-06-01 00:00.
class PrecipSteps : public ::testing::Test {
protected:
    void SetUp() override {
        clear_error(err_rec);
        free_time_series_list();
        s = grid_testing::make_state(1, ncells, 10.0);
        grid_testing::number_mask(*s, {{1, 1}, {1, 2}, {1, 3}});
        s->grid.grid_north = 10.0;
        s->grid.grid_west = 0.0;
        s->grid.map_rows = 1;
        s->grid.map_cols = ncells;
        s->run.timestep = 120.0;
        s->run.dt = s->run.dt_copy = 60.0;
        s->run.options.super_quiet = 1;
        s->run.event_min_q = 0.05;
        for (auto* a :
             {&s->overland.ov_depth, &s->overland.ov_depth_start, &s->overland.ov_flux_x, &s->overland.ov_flux_y,
              &s->overland.ov_depth_change, &s->overland.rain_rate, &s->overland.net_rain_rate,
              &s->overland.max_ov_depth, &s->et.snow_water_equiv, &s->soil.infil_depth})
            a->assign_zero(ncells);
        start = date_to_julian(2020, 6, 1, 0, 0, 0.0);
    }
    void TearDown() override {
        free_time_series_list();
        clear_error(err_rec);
    }

    // Reads the events of `text` as the precipitation file and starts the clocks.
    void file_run(const std::string& text, int tot_time) {
        s->run.rain_parameters.precip_file = dir.write("rain.gag", text).string();
        s->precip.precip_fp = open_file(s->run.rain_parameters.precip_file, "r");
        ASSERT_TRUE(s->precip.precip_fp);
        s->precip.precip_started = 1;
        s->precip.gage_inv_distance = 1;
        s->run.tot_time = tot_time;
        console_of([&] { init_precip_events(*s); });
        ASSERT_EQ(err_rec.fatal, 0);
        init_clocks(*s);
        ASSERT_EQ(err_rec.fatal, 0);
    }

    void uniform_run(double mm_per_hour, double minutes, int tot_time) {
        s->precip.precip_unif = 1;
        s->run.rain_parameters.rain_intensity = mm_per_hour;
        s->run.rain_parameters.rain_duration = static_cast<int>(minutes);  // the card gives whole minutes
        s->clock.start_julian = s->clock.event_start = s->precip.event_starts[1] = start;
        s->clock.year = 2020;
        s->precip.rain_this_event = 1;
        s->run.tot_time = tot_time;
        s->precip.nevents = 1;
        init_clocks(*s);
        ASSERT_EQ(err_rec.fatal, 0);
    }

    std::string run(std::int64_t passes = 0) {
        physics_override use(held_surface());
        return console_of([&] { end = run_time_loop(*s, passes); });
    }

    double surface_volume() const {
        double depth = 0.0;
        for (int c = 1; c <= ncells; ++c) depth += s->overland.ov_depth[c];
        return depth * cell_area_m2;
    }

    TempDir dir;
    std::unique_ptr<model_state> s;
    double start = 0.0;
    loop_end end = loop_end::pass_limit;
};

std::string event(const char* card, const std::string& values) {
    return "EVENT storm\nNRGAG 1\nNRPDS 3\nCOORD 15 5\n" + std::string(card) + " 2020 6 1 0 0 " + values.substr(0, 4) +
           "\n" + card + " 2020 6 1 0 10 " + values.substr(5, 4) + "\n" + card + " 2020 6 1 0 20 " +
           values.substr(10, 4) + "\n";
}

// Every kind of record gives 36 mm/h for ten minutes, then 18 mm/h for ten
// minutes: 9 mm on each cell, the last interval included.
TEST_F(PrecipSteps, EveryRecordKindDeliversItsWholeRain) {
    const struct {
        const char* card;
        const char* values;
    } kinds[] = {
        {"GAGES", "0.00 6.00 3.00"},  // depth of the interval ending at the record
        {"ACCUM", "0.00 6.00 9.00"},  // cumulative depth
        {"RATES", "36.0 18.0 0.00"},  // rate from the record on
        {"RADAR", "0.00 36.0 18.0"},  // rates standing for the interval ending at the record
    };
    for (const auto& k : kinds) {
        SetUp();
        file_run(event(k.card, k.values), 40);
        run();
        EXPECT_EQ(end, loop_end::run_ended) << k.card;
        const double expected = 0.009 * ncells * cell_area_m2;
        EXPECT_NEAR(s->run.rain_volume, expected, rel * expected) << k.card;
        EXPECT_NEAR(s->books.precip_volume_total, expected, rel * expected) << k.card;
        EXPECT_NEAR(surface_volume(), expected, rel * expected) << k.card;
        EXPECT_EQ(s->precip.rain_this_event, 0) << k.card;
        TearDown();
    }
}

TEST_F(PrecipSteps, RadarFilesGiveTheRatesOfTheirGrids) {
    const std::string header = "ncols 3\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -999\n";
    dir.write("r1.asc", header + "0 0 0\n");
    dir.write("r2.asc", header + "1 1 1\n");  // in/h: 25.4 mm/h
    dir.write("r3.asc", header + "0.5 0.5 -999\n");
    const std::string d = (dir.path() / "r").string();
    file_run("EVENT radar\nNRGAG files\nNRPDS 3\nRADAR 2020 6 1 0 0 " + d + "1.asc\nRADAR 2020 6 1 0 10 " + d +
                 "2.asc\nRADAR 2020 6 1 0 20 " + d + "3.asc\n",
             40);
    run();
    // 25.4 mm/h over ten minutes on three cells, 12.7 mm/h on two.
    const double expected = (25.4 * 3 + 12.7 * 2) / 6.0 / 1000.0 * cell_area_m2;
    EXPECT_NEAR(s->run.rain_volume, expected, rel * expected);
    EXPECT_NEAR(surface_volume(), s->run.rain_volume, 1e-12);
}

TEST_F(PrecipSteps, RainHoldsFromEachRecordTimeUntilTheNext) {
    file_run(event("RATES", "36.0 18.0 0.00"), 40);
    run(10);  // passes 0..9 (one minute each): five overland intervals of 36 mm/h
    const double first_ten_minutes = 0.006 * ncells * cell_area_m2;
    EXPECT_NEAR(s->run.rain_volume, first_ten_minutes, rel * first_ten_minutes);
    EXPECT_DOUBLE_EQ(s->overland.rain_rate[2], 36.0);
    run(10);  // to 00:19
    EXPECT_DOUBLE_EQ(s->overland.rain_rate[2], 18.0);
    run(1);  // 00:20 ends the event's rain
    EXPECT_DOUBLE_EQ(s->overland.rain_rate[2], 0.0);
    EXPECT_EQ(s->precip.rain_this_event, 0);
    EXPECT_EQ(s->clock.event_status, 0);  // the next event is due
}

TEST_F(PrecipSteps, SingleRecordEventBringsNoRain) {
    file_run("EVENT one\nNRGAG 1\nNRPDS 1\nCOORD 15 5\nGAGES 2020 6 1 0 0 5.0\n", 20);
    run();
    EXPECT_EQ(end, loop_end::run_ended);
    EXPECT_DOUBLE_EQ(s->run.rain_volume, 0.0);
}

TEST_F(PrecipSteps, RecordsSharingATimeStopTheRun) {
    file_run(
        "EVENT twice\nNRGAG 1\nNRPDS 3\nCOORD 15 5\nGAGES 2020 6 1 0 0 0.0\nGAGES 2020 6 1 0 10 1.0\n"
        "GAGES 2020 6 1 0 10 2.0\n",
        40);
    const std::string out = run();
    EXPECT_EQ(end, loop_end::fatal);
    EXPECT_NE(out.find("Error: records 2 and 3 of the event starting 2020/6/1 0:00 in precipitation file"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("rain.gag have the same time"), std::string::npos) << out;
}

// Two gages: cell 1 takes gage 1 (closer than a cell size), cell 3 gage 2,
// cell 2 lies halfway and takes the lower-numbered gage under Thiessen.
TEST_F(PrecipSteps, GagesAreSpreadByTheChosenMethod) {
    const std::string two =
        "EVENT two\nNRGAG 2\nNRPDS 2\nCOORD 5 5\nCOORD 25 5\nRATES 2020 6 1 0 0 60.0 30.0\n"
        "RATES 2020 6 1 0 10 0.0 0.0\n";
    s->precip.gage_thiessen = 1;
    file_run(two, 20);
    s->precip.gage_inv_distance = 0;
    run(2);
    EXPECT_DOUBLE_EQ(s->overland.rain_rate[1], 60.0);
    EXPECT_DOUBLE_EQ(s->overland.rain_rate[2], 60.0);
    EXPECT_DOUBLE_EQ(s->overland.rain_rate[3], 30.0);
    TearDown();
    SetUp();
    file_run(two, 20);
    run(2);
    EXPECT_DOUBLE_EQ(s->overland.rain_rate[1], 60.0);
    EXPECT_DOUBLE_EQ(s->overland.rain_rate[2], 45.0);  // equal weights
    EXPECT_DOUBLE_EQ(s->overland.rain_rate[3], 30.0);
}

TEST_F(PrecipSteps, UniformRainFallsForItsWholeOverlandIntervals) {
    const struct {
        double minutes, depth_mm;
    } cases[] = {
        {10.0, 6.0},  // five intervals of 36 mm/h
        {3.0, 1.2},   // one whole interval
        {1.0, 0.0},   // shorter than one interval: no rain
    };
    for (const auto& c : cases) {
        SetUp();
        uniform_run(36.0, c.minutes, 20);
        run();
        EXPECT_EQ(end, loop_end::run_ended);
        const double expected = c.depth_mm / 1000.0 * ncells * cell_area_m2;
        EXPECT_NEAR(s->run.rain_volume, expected, rel * expected) << c.minutes;
        EXPECT_NEAR(surface_volume(), s->run.rain_volume, 1e-12) << c.minutes;
        EXPECT_EQ(s->clock.event_status, 3) << c.minutes;
        TearDown();
    }
}

// Rain on a lake cell goes to the lake, every interval: an overland lake gets
// it as the interval's volume (not the event's cell rain), a channel lake in
// its volume.
TEST_F(PrecipSteps, RainOnLakesGoesToTheLakes) {
    s->run.options.overland_lake_map_given = 1;
    s->overland.olake_cell.assign_zero(ncells);
    s->overland.olake_map_id.assign_zero(ncells);
    s->overland.olake_cell[1] = s->overland.olake_map_id[1] = 1;
    s->overland.noverland_lakes = 1;
    s->overland.overland_lakes.assign(2, lake_row{});
    lake_row& olake = s->overland.overland_lakes[1];
    olake.cell_count = 1;
    olake.init_stage = olake.stage = 0.5;
    olake.volume = 0.5 * cell_area_m2;
    for (auto* a : {&s->grid.cell_up, &s->grid.cell_down, &s->grid.cell_left, &s->grid.cell_right})
        a->assign_zero(ncells);
    s->grid.elevation.assign_zero(ncells);
    s->grid.elevation[2] = s->grid.elevation[3] = 5.0;
    s->grid.cell_right[1] = s->grid.cell_left[3] = 2;
    s->grid.cell_left[2] = 1;
    s->grid.cell_right[2] = 3;
    s->channel.lakes_on = 1;
    s->channel.nlakes = 1;
    s->channel.lake_cell.assign_zero(ncells);
    s->channel.lake_cell[3] = 1;
    for (auto* a : {&s->channel.lake_volume, &s->channel.lake_inflow_event, &s->channel.lake_outflow_event})
        a->assign_zero(1);
    uniform_run(36.0, 4.0, 10);
    run(3);  // two intervals of 1.2 mm
    const double one = 0.0012 * cell_area_m2;
    EXPECT_EQ(s->overland.olake_inflow_pending, 1);
    // The lake step spread both intervals' rain and booked it once.
    EXPECT_NEAR(olake.volume, 0.5 * cell_area_m2 + 2 * one, rel * (0.5 * cell_area_m2 + 2 * one));
    EXPECT_NEAR(olake.stage, 0.5 + 0.0024, rel * (0.5 + 0.0024));
    EXPECT_NEAR(s->books.olake_inflow_volume, 2 * one, rel * (2 * one));
    EXPECT_NEAR(s->channel.lake_volume[1], 2 * one, rel * (2 * one));
    EXPECT_NEAR(s->books.lake_inflow_volume, 2 * one, rel * (2 * one));
    // Rain on the lakes is the event's rain too: the event balance weighs the lakes' water.
    EXPECT_NEAR(s->run.rain_volume, 6 * one, rel * (6 * one));
    EXPECT_NEAR(s->books.precip_volume_total, 6 * one, rel * (6 * one));
    EXPECT_DOUBLE_EQ(s->overland.ov_depth[1], 0.0);
    EXPECT_DOUBLE_EQ(s->overland.ov_depth[3], 0.0);
}

TEST_F(PrecipSteps, FreezingLongTermRainGoesToTheSnowPack) {
    const double temperatures[] = {0.0, -0.1};
    for (double t : temperatures) {
        SetUp();
        uniform_run(36.0, 2.0, 2);
        s->run.long_term = 1;
        s->et.hmet_temperature = t;
        s->overland.ov_clock.next_time = s->clock.now = start;
        s->overland.ov_clock.last_time = start - s->overland.ov_clock.interval_days;
        s->overland.rain_rate[2] = 36.0;
        s->clock.steps_started = 1;
        s->clock.event_status = 1;
        physics_override use(held_surface());
        physics().add_precip_step(*s);
        const double depth = 0.0012;
        EXPECT_NEAR(s->overland.ov_depth[2], t >= 0.0 ? depth : 0.0, rel * depth) << t;
        EXPECT_NEAR(s->et.snow_water_equiv[2], t >= 0.0 ? 0.0 : depth, rel * depth) << t;
        EXPECT_EQ(s->et.snow_present, t >= 0.0 ? 0 : 1) << t;
        TearDown();
    }
}

// A depth that is not a number stops the run and names the first such cell,
// whether the rain step finds it (while it rains) or the overland step's scan
// (after the rain).
TEST_F(PrecipSteps, DepthNotANumberStopsTheRunAtTheFirstSuchCell) {
    const struct {
        double rain_minutes;
        const char* message;
    } cases[] = {
        {10.0, "h NaN in main()- point 1, grid cell 2\n"},
        {1.0, "h NaN in main()- point 3, grid cell 2\n"},
    };
    for (const auto& c : cases) {
        SetUp();
        uniform_run(36.0, c.rain_minutes, 20);
        s->overland.ov_depth[2] = s->overland.ov_depth[3] = std::nan("");
        const std::string out = run(4);
        EXPECT_EQ(end, loop_end::fatal) << c.rain_minutes;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(out.find("grid cell 3"), std::string::npos) << out;
        TearDown();
    }
}

}  // namespace
