// Tests of the run-control card section: each card line sets its option
// field, and the run-parameter set-up carries it into its working field.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "card_test_support.h"
#include "model/core/julian_dates.h"
#include "model/core/process_memory.h"

namespace zorva {
namespace {

using card_testing::loaded_project;
using card_testing::project;
using card_testing::read_cards;
using card_testing::set_up;

// One row: card lines without the last line end, which the loops add, and a function that holds
// the expectations for the state they lead to.
struct card_case {
    const char* cards;
    std::function<void(const model_state&)> check;
};

TEST(RunControlCards, EachCardSetsItsField) {
    // Several rows fix the reader's rules for odd input: a repeated card keeps its last value, so
    // ROWS ends as 12; "12abc" gives 12; and a TIMESTEP that is empty or not a number gives 0.0,
    // even after a valid 30.
    const card_case cases[] = {
        {"GRIDSIZE 30.5", [](const model_state& s) { EXPECT_EQ(s.run.run_parameters.gridsize, 30.5); }},
        {"ROWS 10\nROWS 12", [](const model_state& s) { EXPECT_EQ(s.run.run_parameters.rows, 12); }},
        {"COLS 12abc", [](const model_state& s) { EXPECT_EQ(s.run.run_parameters.cols, 12); }},
        {"TOT_TIME 600", [](const model_state& s) { EXPECT_EQ(s.run.run_parameters.tot_time, 600); }},
        {"TIMESTEP 30\nTIMESTEP", [](const model_state& s) { EXPECT_EQ(s.run.run_parameters.timestep, 0.0); }},
        {"TIMESTEP ten", [](const model_state& s) { EXPECT_EQ(s.run.run_parameters.timestep, 0.0); }},
        {"START_DATE 2004 7 15",
         [](const model_state& s) {
             EXPECT_EQ(s.run.run_parameters.start_year, 2004);
             EXPECT_EQ(s.run.run_parameters.start_month, 7);
             EXPECT_EQ(s.run.run_parameters.start_day, 15);
         }},
        {"START_TIME 14",
         [](const model_state& s) {
             EXPECT_EQ(s.run.run_parameters.start_hour, 14);
             // The minute is missing on the card and becomes 0.
             EXPECT_EQ(s.run.run_parameters.start_minute, 0);
         }},
        {"END_TIME 2004 7 16 6 30",
         [](const model_state& s) {
             // The card gives year, month, day, hour and minute, but the array keeps day, month,
             // year, hour and minute. Code that uses the array by index must follow the stored
             // order.
             EXPECT_EQ(s.run.run_parameters.end_time, (std::array<int, 5>{16, 7, 2004, 6, 30}));
         }},
        {"OUTROW 3\nOUTCOL 4\nOUTSLOPE 0.01",
         [](const model_state& s) {
             EXPECT_EQ(s.run.run_parameters.outrow, 3);
             EXPECT_EQ(s.run.run_parameters.outcol, 4);
             EXPECT_EQ(s.run.run_parameters.outslope, 0.01);
         }},
        {"LATITUDE 40.5\nLONGITUDE -105.25",
         [](const model_state& s) {
             EXPECT_EQ(s.run.run_parameters.latitude, 40.5);
             EXPECT_EQ(s.run.run_parameters.longitude, -105.25);
         }},
        {"GMT -7",
         [](const model_state& s) {
             EXPECT_EQ(s.run.run_parameters.gmt, -7.0);
             // The flag is needed because an offset of 0 is a valid value. The next row shows that
             // a GMT card without a number sets it too.
             EXPECT_EQ(s.run.run_parameters.gmt_given, 1);
         }},
        {"GMT", [](const model_state& s) { EXPECT_EQ(s.run.run_parameters.gmt_given, 1); }},
        {"ST_TIME_STEP 10", [](const model_state& s) { EXPECT_EQ(s.run.run_parameters.st_time_step, 10.0); }},
        {"QOUT_CFS\nQUIET",
         [](const model_state& s) {
             EXPECT_EQ(s.run.run_parameters.qout_cfs, 1);
             EXPECT_EQ(s.run.run_parameters.quiet, 1);
         }},
        {"LONG_TERM\nSTRICT_JULIAN_DATE\nSUPER_QUIET\nPAUSE",
         [](const model_state& s) {
             EXPECT_EQ(s.run.options.long_term, 1);
             EXPECT_EQ(s.run.options.strict_julian_date, 1);
             EXPECT_EQ(s.run.options.super_quiet, 1);
             EXPECT_EQ(s.run.options.pause, 1);
         }},
        {"FLUSH_BUFFER 200",
         [](const model_state& s) {
             EXPECT_EQ(s.run.options.flush_buffer, 200);
             EXPECT_EQ(s.run.options.flush_buffer_given, 1);
         }},
        {"SUPPRESS_PRINTING 2\nNUM_THREADS 4",
         [](const model_state& s) { EXPECT_EQ(s.run.options.suppress_printing, 2); }},
        {"HYD_FREQ 15.5\nMAP_FREQ 60\nMAP_TYPE 3",
         [](const model_state& s) {
             EXPECT_EQ(s.run.run_parameters.hyd_freq, 15.5);
             EXPECT_EQ(s.run.run_parameters.map_freq, 60);
             EXPECT_EQ(s.run.run_parameters.map_type, 3);
         }},
        {"PRECIP_FILE \"my rain.gag\"",
         [](const model_state& s) {
             EXPECT_EQ(s.run.rain_parameters.precip_file, "my rain.gag");
             // PRECIP_FILE turns this switch on and a later PRECIP_UNIF turns it off again, as the
             // following row checks, so the last rain source given counts.
             EXPECT_EQ(s.run.rain_parameters.precip_from_file, 1);
         }},
        {"PRECIP_FILE r.gag\nPRECIP_UNIF",
         [](const model_state& s) { EXPECT_EQ(s.run.rain_parameters.precip_from_file, 0); }},
        {"RAIN_INTENSITY 25.4\nRAIN_DURATION 30\nRADAR_INTENSITY 9",
         [](const model_state& s) {
             // RADAR_INTENSITY comes later with the value 9 and must not overwrite the 25.4.
             EXPECT_EQ(s.run.rain_parameters.rain_intensity, 25.4);
             EXPECT_EQ(s.run.rain_parameters.rain_duration, 30);
         }},
        {"RAIN_THIESSEN\nRAIN_INV_DISTANCE",
         [](const model_state& s) { EXPECT_EQ(s.run.rain_parameters.rain_thiessen, 0); }},
        {"RAIN_INV_DISTANCE\nRAIN_THIESSEN",
         [](const model_state& s) { EXPECT_EQ(s.run.rain_parameters.rain_thiessen, 1); }},
        {"HMET_SAMSON a.dat\nHMET_RUVO b.dat",
         [](const model_state& s) {
             // Both cards write the same file field, so the later name remains, but each sets its
             // own flag. With both flags kept, the card checks can still see the conflict and stop
             // with code 8.
             EXPECT_EQ(s.run.options.hmet_file, "b.dat");
             EXPECT_EQ(s.run.options.hmet_samson_given, 1);
             EXPECT_EQ(s.run.options.hmet_ruvo_given, 1);
             EXPECT_EQ(s.run.options.hmet_surfaways_given, 0);
         }},
        {"EVENT_MIN_Q 0.5", [](const model_state& s) { EXPECT_EQ(s.run.options.event_min_q, 0.5); }},
    };
    for (const card_case& c : cases) {
        loaded_project p;
        // Only the reader runs in this test, so the expectations look at the values as read,
        // before the set-up replaces or converts them.
        read_cards(p, project(std::string(c.cards) + "\n"));
        SCOPED_TRACE(c.cards);
        EXPECT_EQ(err_rec.fatal, 0);
        // None of these cards prints anything; UNITS does and therefore has its own test.
        EXPECT_EQ(p.out, "");
        c.check(*p.state);
    }
}

TEST(RunControlCards, UnitsPrintsItsValue) {
    loaded_project p;
    // Each UNITS card prints its own line when read. The second has no value, reads as 0 and
    // replaces the 1.
    read_cards(p, project("UNITS 1\nUNITS\n"));
    EXPECT_EQ(p.out, "Units flag = 1\nUnits flag = 0\n");
    EXPECT_EQ(p.state->run.run_parameters.units, 0);
}

TEST(RunControlCards, SetUpTakesUpTheWorkingFields) {
    // The rows for EVENT_MIN_Q and the empty project show three outcomes: a given 0 is replaced by
    // 0.05, a small positive value such as 0.00002 is kept, and an absent card gives 0.1.
    const card_case cases[] = {
        {"EVENT_MIN_Q 0", [](const model_state& s) { EXPECT_EQ(s.run.event_min_q, 0.05); }},
        {"EVENT_MIN_Q 0.00002", [](const model_state& s) { EXPECT_EQ(s.run.event_min_q, 0.00002); }},
        {"",
         [](const model_state& s) {
             // The row without cards collects the defaults that the set-up leaves in the working
             // fields.
             EXPECT_EQ(s.run.event_min_q, 0.1);
             EXPECT_EQ(s.soil.soil_moist_depth_cm, 40.0);
             EXPECT_EQ(s.soil.top_layer_depth_cm, 10.0);
             EXPECT_EQ(s.run.end_time_given, 0);
             EXPECT_EQ(s.overland.retention, 1.0);
             EXPECT_EQ(s.soil.uniform_initial_moisture, 0.15);
             // Without a MAP_TYPE card the working value is 1, whereas the card MAP_TYPE 1 gives 0
             // with datasets on. The two cases must not be confused.
             EXPECT_EQ(s.run.map_type, 1);
         }},
        {"END_TIME 2004 7 16 6 30",
         [](const model_state& s) {
             EXPECT_EQ(s.run.end_time_given, 1);
             // The set-up turns the five numbers into one Julian date with 0 seconds. A year of 0
             // counts as no end time, as the next row shows.
             EXPECT_EQ(s.run.end_julian, date_to_julian(2004, 7, 16, 6, 30, 0.0));
         }},
        {"END_TIME 0 7 16 6 30", [](const model_state& s) { EXPECT_EQ(s.run.end_time_given, 0); }},
        {"LONG_TERM\nSTRICT_JULIAN_DATE\nUNITS 1",
         [](const model_state& s) {
             EXPECT_EQ(s.run.long_term, 1);
             EXPECT_EQ(s.run.options.strict_julian_date, 1);
             EXPECT_EQ(s.run.run_parameters.units, 1);
         }},
        {"HMET_SAMSON a.dat\nHMET_RUVO b.dat",
         [](const model_state& s) {
             EXPECT_EQ(s.run.options.hmet_samson_given, 1);
             EXPECT_EQ(s.run.options.hmet_ruvo_given, 1);
             EXPECT_EQ(s.run.options.hmet_file, "b.dat");
         }},
        {"FLUSH_BUFFER 200",
         [](const model_state& s) {
             EXPECT_EQ(s.run.options.flush_buffer_given, 1);
             EXPECT_EQ(s.run.options.flush_buffer, 200);
         }},
        {"PRECIP_FILE r.gag\nRAIN_THIESSEN",
         [](const model_state& s) {
             EXPECT_EQ(s.precip.precip_started, 1);
             EXPECT_EQ(s.precip.precip_unif, 0);
             // Rain from a file has not begun an event at set-up, so this stays 0; uniform rain
             // sets it to 1 at once.
             EXPECT_EQ(s.precip.rain_this_event, 0);
             EXPECT_EQ(s.precip.gage_thiessen, 1);
             // The two gage methods exclude each other. Without a Thiessen card inverse distance
             // is taken, as the following row checks.
             EXPECT_EQ(s.precip.gage_inv_distance, 0);
             EXPECT_EQ(s.run.rain_parameters.precip_file, "r.gag");
         }},
        {"PRECIP_FILE r.gag", [](const model_state& s) { EXPECT_EQ(s.precip.gage_inv_distance, 1); }},
        {"MAP_TYPE 1",
         [](const model_state& s) {
             // The card number is split into separate switches: 1 turns datasets on, 2 turns on
             // datasets and their binary form, and 3 leaves both off. The working map_type is 0
             // for 1 and for 3, so it cannot tell those two apart.
             EXPECT_EQ(s.run.datasets_on, 1);
             EXPECT_EQ(s.run.map_type, 0);
         }},
        {"MAP_TYPE 2",
         [](const model_state& s) {
             EXPECT_EQ(s.run.binary_datasets, 1);
             EXPECT_EQ(s.run.datasets_on, 1);
         }},
        {"MAP_TYPE 3",
         [](const model_state& s) {
             EXPECT_EQ(s.run.map_type, 0);
             EXPECT_EQ(s.run.datasets_on, 0);
             EXPECT_EQ(s.run.binary_datasets, 0);
         }},
    };
    for (const card_case& c : cases) {
        loaded_project p;
        // Here the set-up runs after the reading, in contrast to the first table, so the working
        // fields are filled when the row's function looks at them.
        set_up(p, project(std::string(c.cards) + "\n"));
        SCOPED_TRACE(c.cards);
        EXPECT_EQ(err_rec.fatal, 0);
        EXPECT_EQ(err_rec.fatal, 0);
        c.check(*p.state);
    }
}

TEST(RunControlCards, UniformRainStartsAtTheStartDate) {
    loaded_project p;
    // No rain source card is given; intensity and duration are enough for uniform rain.
    set_up(p, project("START_DATE 2005 3 1\nSTART_TIME 14 30\nRAIN_INTENSITY 10\nRAIN_DURATION 45\n"));
    const model_state& s = *p.state;
    EXPECT_EQ(s.precip.precip_unif, 1);
    // The date is packed into one integer as year, month and day with two digits each for the last
    // two: 2005, 3 and 1 give 20050301. The time is packed the same way, so 14 and 30 give 1430.
    EXPECT_EQ(s.precip.start_date_code, (2005 * 100 + 3) * 100 + 1);
    EXPECT_EQ(s.precip.start_time_code, 14 * 100 + 30);
    EXPECT_EQ(s.clock.year, 2005);
    EXPECT_EQ(s.clock.hour, 14);
    EXPECT_EQ(s.precip.event_start_minute, 30);
    EXPECT_EQ(s.precip.rain_this_event, 1);
    // The clock, the run start and the event start must all hold exactly this date. Exact
    // comparison works because the same conversion is applied to the same numbers.
    const double start = date_to_julian(2005, 3, 1, 14, 30, 0.0);
    EXPECT_EQ(s.clock.now, start);
    EXPECT_EQ(s.clock.start_julian, start);
    // The first event is held at index 1, not 0.
    EXPECT_EQ(s.precip.event_starts[1], start);
    EXPECT_EQ(s.clock.event_start, start);
}

TEST(RunControlCards, PauseSetsTheProcessWideFlag) {
    loaded_project p;
    // The flag belongs to the process and not to the project, so it is set to 0 first to make sure
    // that the 1 comes from the PAUSE card. It is put back at the end to keep it out of later
    // tests.
    pause_on_exit = 0;
    set_up(p, project("PAUSE\n"));
    EXPECT_EQ(pause_on_exit, 1);
    pause_on_exit = 0;
}

TEST(RunControlCards, SetUpAnnouncesReadingUnlessQuietOrOptimising) {
    loaded_project p;
    set_up(p, project(""));
    // The announcement contains the full path of the project file, which lies in the test's own
    // directory, so the expected text has to be built at run time.
    const std::string file = (p.dir.path() / "run.prj").string();
    // The whole output is compared: the set-up prints one line before reading and one after, and
    // the card check tests rely on the second as their marker.
    EXPECT_EQ(p.out, "reading run parameters from project file: " + file + "\nfinished reading project file\n");
    loaded_project q;
    // The switch is set on the state before the set-up runs, so it is already in force when the
    // first announcement would be printed.
    q.state->run.optimize = 1;
    set_up(q, project("SUPER_QUIET\n"));
    EXPECT_EQ(q.out, "");
}

}  // namespace
}  // namespace zorva
