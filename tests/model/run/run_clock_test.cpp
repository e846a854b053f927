// Tests of the run clock: the run's start, the process clocks that
// init_clocks sets, the master clock of advance_clock with its calendar, and
// the refusal of process intervals that the base time step cannot meet.
#include "model/run/run_clock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "model/core/error_record.h"
#include "model/core/julian_dates.h"
#include "model/core/model_state.h"
#include "model/core/time_series.h"
#include "support/test_support.h"

namespace zorva {
namespace {

using testing_support::console_of;

// Clock times are Julian dates counted in days, so a hundredth of a second is divided by 86400,
// giving about 1.16e-7 day. The first test expects init_clocks to leave this value in
// time_tolerance.
constexpr double tol = 0.01 / 86400.0;

// The error record and the time series list live outside the model state and outlast a test, so
// the fixture resets them along with the state.
class RunClock : public ::testing::Test {
protected:
    // Some tests call this again midway to begin a second case. It replaces the state and frees
    // the series list, so pointers and references taken earlier must not be used afterwards.
    void SetUp() override {
        clear_error(err_rec);
        free_time_series_list();
        s = std::make_unique<model_state>();
        construct_model_state(*s);
    }
    void TearDown() override { free_time_series_list(); }
    // A single-event run with a precipitation file: TIMESTEP 30, ST_TIME_STEP 10.
    void event_run(double e1) {
        // These steps overwrite whatever the state held, so a test that wants other steps sets
        // them after calling event_run.
        s->run.timestep = 30.0;
        s->run.dt = s->run.dt_copy = 10.0;
        // Events are numbered from 1. With no start year given, the run takes its start from this
        // entry.
        s->precip.event_starts[1] = e1;
        s->clock.year = 0;
    }
    std::unique_ptr<model_state> s;
};

TEST_F(RunClock, EventRunStartsAtTheFirstEventAndAdvancesByPassCount) {
    // One minute before the end of a leap day, so the 90 s covered below cross midnight, the leap
    // day and a month end.
    const double e1 = date_to_julian(2004, 2, 29, 23, 59, 0.0);
    event_run(e1);
    s->soil.green_ampt_on = 1;
    init_clocks(*s);
    ASSERT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(s->run.running, 1);
    EXPECT_DOUBLE_EQ(s->clock.start_julian, e1);
    EXPECT_DOUBLE_EQ(s->clock.start_time, e1);
    EXPECT_DOUBLE_EQ(s->clock.time_tolerance, tol);
    EXPECT_DOUBLE_EQ(s->overland.ov_clock.interval, 30.0);
    EXPECT_DOUBLE_EQ(s->overland.ov_clock.next_time, e1);
    // The overland clock is due at once, and its last time lies one interval before the start, so
    // the first elapsed time is a full 30 s rather than zero.
    EXPECT_DOUBLE_EQ(s->overland.ov_clock.last_time, e1 - 30.0 / 86400.0);
    EXPECT_DOUBLE_EQ(s->soil.infil_clock.interval, 30.0);
    // Infiltration, unlike overland flow, first comes due one interval after the start.
    EXPECT_DOUBLE_EQ(s->soil.infil_clock.next_time, e1 + 30.0 / 86400.0);
    EXPECT_DOUBLE_EQ(s->precip.precip_clock.next_time, e1);
    EXPECT_EQ(s->clock.event_status, 0);

    advance_clock(*s);  // first pass: the clock stays at the start
    EXPECT_EQ(s->clock.step, 0);
    EXPECT_DOUBLE_EQ(s->clock.now, e1);
    EXPECT_EQ(s->clock.year, 2004);
    EXPECT_EQ(s->clock.month, 2);
    EXPECT_EQ(s->clock.day, 29);
    EXPECT_EQ(s->clock.hour, 23);
    EXPECT_EQ(s->clock.minute, 59);
    EXPECT_EQ(s->clock.second, 0);
    EXPECT_EQ(s->clock.day_of_year, 60);
    ASSERT_TRUE(s->overland.ov_clock.due(s->clock.now));
    // Using up the due time of the first pass leaves only later passes for the counter below.
    s->overland.ov_clock.advance(s->clock.now);

    int ov_due_passes = 0;
    // Passes 2 to 10 bring the step count from 1 to 9, because the first pass does not move the
    // clock. With 10 s steps and a 30 s interval, overland flow is due after 30, 60 and 90 s.
    for (int pass = 2; pass <= 10; ++pass) {
        advance_clock(*s);
        if (s->overland.ov_clock.due(s->clock.now)) {
            ++ov_due_passes;
            EXPECT_NEAR(s->overland.ov_clock.seconds_since_last(s->clock.now), 30.0, 1e-5);
            s->overland.ov_clock.advance(s->clock.now);
        }
    }
    EXPECT_EQ(s->clock.step, 9);
    EXPECT_EQ(s->clock.steps_started, 10);
    // The expected time is the start plus the step count times the step length, so it carries no
    // rounding error summed up from pass to pass.
    EXPECT_DOUBLE_EQ(s->clock.now, e1 + 9 * s->clock.dt_days);
    EXPECT_DOUBLE_EQ(s->clock.elapsed_minutes, 1.5);
    EXPECT_EQ(ov_due_passes, 3);  // every third pass: at step counts 3, 6 and 9
    EXPECT_EQ(s->clock.month, 3);       // 2004-03-01 00:00:30
    EXPECT_EQ(s->clock.day, 1);
    EXPECT_EQ(s->clock.second, 30);
    // 31 days of January, 29 of February and 1 of March make 61.
    EXPECT_EQ(s->clock.day_of_year, 61);
}

// 2100 is divisible by 100 but not by 400, so it is no leap year and 1 March is day 31 + 28 + 1 =
// 60. A plain divisible-by-four rule would give 61.
TEST_F(RunClock, DayOfYearUsesTheGregorianRule) {
    event_run(date_to_julian(2100, 3, 1, 0, 0, 0.0));
    init_clocks(*s);
    advance_clock(*s);
    EXPECT_EQ(s->clock.day_of_year, 60);
    // The February entry of this shared table follows the year of the clock, so it has to read 28
    // here even if an earlier run left it at 29.
    EXPECT_EQ(month_lengths[2], 28);
}

// The calendar fields match a full conversion of `now` on every pass, across
// midnights, a leap day and a new year, and again after the state starts a
// second run in another year.
TEST_F(RunClock, CalendarMatchesTheFullConversionOnEveryPass) {
    // Both rounds use the same state with no SetUp between them, so any calendar value kept from
    // the first run would show up as a mismatch in the second.
    for (const double start : {date_to_julian(2003, 12, 31, 23, 0, 0.0), date_to_julian(2004, 2, 28, 23, 30, 0.0)}) {
        event_run(start);
        // Seven seconds divide neither a minute, an hour nor a day, so the rollovers fall at
        // changing offsets. The overland interval equals the base step because init_clocks refuses
        // intervals that are not whole multiples of it.
        s->run.timestep = 7.0;
        s->run.dt = s->run.dt_copy = 7.0;
        init_clocks(*s);
        ASSERT_EQ(err_rec.fatal, 0);
        // The 39999 steps cover 279993 s, about 3.24 days. The first run ends on 2004-01-04 at
        // 04:46:33, the second on 2004-03-03 at 05:16:33.
        for (int pass = 1; pass <= 40000; ++pass) {
            advance_clock(*s);
            int y = 0, mo = 0, d = 0, h = 0, mi = 0;
            double sec = 0.0;
            julian_to_date(s->clock.now, y, mo, d, h, mi, sec);
            ASSERT_EQ((std::array<int, 6>{s->clock.year, s->clock.month, s->clock.day, s->clock.hour, s->clock.minute,
                                          s->clock.second}),
                      (std::array<int, 6>{y, mo, d, h, mi, static_cast<int>(sec)}))
                << "pass " << pass;
            // Compared exactly, with no tolerance: advance_clock must arrive at the same double as
            // the full conversion, not merely at the same whole second.
            ASSERT_EQ(s->clock.seconds, sec) << "pass " << pass;
            ASSERT_EQ(s->clock.day_of_year, day_of_year_of(y, mo, d)) << "pass " << pass;
            ASSERT_EQ(month_lengths[2], is_leap_year(y) ? 29 : 28) << "pass " << pass;
        }
    }
}

TEST_F(RunClock, RelativeSeriesCountFromTheRunStartWithAPrecipitationFile) {
    const double e1 = date_to_julian(2005, 6, 1, 12, 0, 0.0);
    event_run(e1);
    time_series& ts = new_time_series();
    ts.relative = 1;
    ts.times = {0.25};
    ts.values = {1.0};
    ts.count = 1;
    time_series_to_absolute(s->clock.now);  // the driver's call: now is still 0 here
    init_clocks(*s);
    // A quarter of a day after noon is 18:00. The start must be added exactly once, although the
    // series passes through both calls.
    EXPECT_DOUBLE_EQ(ts.times[0], e1 + 0.25);
}

TEST_F(RunClock, RelativeSeriesCountFromTheStartDateWithUniformRain) {
    // A long-term run starts its clock at the first hydro-meteorological hour,
    // but with uniform rain its relative series count from START_DATE/START_TIME.
    const double start = date_to_julian(2003, 7, 1, 12, 30, 0.0);
    // The two rounds differ in where the run clock starts, but the expected series time is the
    // same for both.
    for (int long_term = 0; long_term <= 1; ++long_term) {
        SCOPED_TRACE(long_term);
        // Frees the series of the previous round, so each round converts just the one it creates.
        SetUp();
        s->run.timestep = 30.0;
        s->run.dt = s->run.dt_copy = 30.0;
        s->precip.precip_unif = 1;
        s->run.rain_parameters.rain_duration = 30;
        s->clock.year = 2003;
        s->clock.start_julian = s->clock.now = start;  // as the run-parameter set-up leaves them
        s->run.long_term = long_term;
        s->soil.inf_redist = long_term;
        s->et.hmet_start_year = 2003;
        s->et.hmet_start_month = 7;
        s->et.hmet_start_day = 1;
        s->et.hmet_start_hour = 6;
        time_series& ts = new_time_series();
        ts.relative = 1;
        ts.times = {0.25};
        ts.values = {1.0};
        ts.count = 1;
        time_series_to_absolute(s->clock.now);
        init_clocks(*s);
        // 12:30 plus six hours is 18:30 in both rounds. Counting from the long-term start at 06:00
        // would give 12:00 instead, and adding the start twice would give a far later date.
        EXPECT_DOUBLE_EQ(ts.times[0], start + 0.25);
    }
    // The state left by the loop is that of the long-term round, whose clock starts at 06:00 while
    // its series counted from 12:30.
    EXPECT_DOUBLE_EQ(s->clock.start_julian, date_to_julian(2003, 7, 1, 6, 0, 0.0));
}

TEST_F(RunClock, UniformRainRecordsAndMissingStartDate) {
    s->run.timestep = 30.0;
    s->run.dt = s->run.dt_copy = 30.0;
    s->precip.precip_unif = 1;
    s->run.rain_parameters.rain_duration = 30;
    s->clock.year = 2005;
    s->clock.start_julian = date_to_julian(2005, 3, 1, 14, 30, 0.0);
    init_clocks(*s);
    // Thirty minutes of rain at 30 s a record make 30 * 60 / 30 = 60 records.
    EXPECT_EQ(s->precip.nrecords, 60);
    EXPECT_EQ(s->precip.event_number, 1);
    // Uniform rain puts the run inside an event from the start, whereas the run with a
    // precipitation file above begins with status 0.
    EXPECT_EQ(s->clock.event_status, 1);
    EXPECT_DOUBLE_EQ(s->precip.precip_clock.next_time, s->clock.start_julian);
    EXPECT_DOUBLE_EQ(s->clock.now, s->clock.start_julian);

    // The fresh state gets no year and no start date, which uniform rain cannot do without, since
    // there is no event to take the start from.
    SetUp();
    s->run.timestep = 30.0;
    s->run.dt = s->run.dt_copy = 30.0;
    s->precip.precip_unif = 1;
    const std::string out = console_of([&] { init_clocks(*s); });
    EXPECT_NE(out.find("You did not specify the starting date and time in the\n"), std::string::npos);
    EXPECT_NE(out.find("cards.  Edit the project file.   Program terminated.\n"), std::string::npos);
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_EQ(s->run.running, 0);
}

TEST_F(RunClock, ChannelClockRunsOnTheBaseStepOrOneMinuteWithALake) {
    const double e1 = date_to_julian(2001, 5, 5, 0, 0, 0.0);
    event_run(e1);
    s->channel.chan_explic = 1;
    s->channel.chan_time_step = 5.0;
    init_clocks(*s);
    EXPECT_DOUBLE_EQ(s->channel.chan_clock.interval, 10.0);
    // The clock interval is in seconds and chan_time_step in minutes. The 5 minutes set above give
    // way to the 10 s base step, so both values describe the same step.
    EXPECT_DOUBLE_EQ(s->channel.chan_time_step, 10.0 / 60.0);
    EXPECT_DOUBLE_EQ(s->channel.chan_clock.next_time, e1 + 10.0 / 86400.0);
    EXPECT_EQ(s->channel.lake_above_min, 0);

    SetUp();
    event_run(e1);
    s->channel.chan_explic = 1;
    s->channel.lakes_on = 1;
    s->channel.nlakes = 1;
    // The lake arrays are sized before they are written, and lakes are numbered from 1.
    s->channel.lake_minwse.assign_zero(1);
    s->channel.lake_elev.assign_zero(1);
    s->channel.lake_minwse[1] = 100.0;
    s->channel.lake_elev[1] = 101.0;
    init_clocks(*s);
    EXPECT_DOUBLE_EQ(s->channel.chan_clock.interval, 60.0);
    // The lake level of 101 lies above its minimum of 100, which sets the flag.
    EXPECT_EQ(s->channel.lake_above_min, 1);
    EXPECT_EQ(s->channel.chan_event_clock, 1);
}

TEST_F(RunClock, LongTermRunStartsAtTheFirstHydroMetHour) {
    // The first event comes 18 hours after the first hydro-meteorological hour, so the test can
    // tell the two possible starts apart.
    event_run(date_to_julian(2003, 7, 2, 0, 0, 0.0));
    s->run.long_term = 1;
    s->et.hmet_start_year = 2003;
    s->et.hmet_start_month = 7;
    s->et.hmet_start_day = 1;
    s->et.hmet_start_hour = 6;
    s->soil.inf_redist = 1;
    init_clocks(*s);
    const double sj = date_to_julian(2003, 7, 1, 6, 0, 0.0);
    EXPECT_DOUBLE_EQ(s->clock.start_julian, sj);
    // The start is also kept as integer codes: 06:00 becomes 6 * 100 + 0 = 600, and the date
    // becomes year, month and day run together.
    EXPECT_EQ(s->precip.start_time_code, 600);
    EXPECT_EQ(s->precip.start_date_code, 20030701);
    EXPECT_DOUBLE_EQ(s->et.hmet_clock.next_time, sj);
    EXPECT_DOUBLE_EQ(s->et.et_clock.interval, 3600.0);
    // Evapotranspiration first runs an hour after the start, while the hydro-meteorological clock
    // is due at the start itself.
    EXPECT_DOUBLE_EQ(s->et.et_clock.next_time, sj + 1.0 / 24.0);
    // event clocks sleep until the first event
    EXPECT_DOUBLE_EQ(s->overland.ov_clock.next_time, s->precip.event_starts[1]);
    EXPECT_EQ(s->soil.redist_start_flag, 0);
    advance_clock(*s);
    EXPECT_TRUE(s->et.hmet_clock.due(s->clock.now));
}

// due accepts a narrow window on both sides of the next time, while due_or_past drops the upper
// limit. A clock 60 s late is therefore no longer due, but still counts as due or past.
TEST(ProcessClock, DueWithinTheToleranceAndThePointSourceVariant) {
    process_clock c;
    c.set_interval(30.0);
    // Near 1000 days a double resolves about 1e-8 s, so the offsets of a few milliseconds below
    // survive the addition.
    c.start_at(1000.0);
    EXPECT_DOUBLE_EQ(c.interval_days, 30.0 / 86400.0);
    const double next = c.next_time;
    const struct {
        double offset_s;  // now - next
        bool due, due_or_past;
    } cases[] = {
        {0.0, true, true},  {0.005, true, true},   {-0.005, true, true},
        {0.02, false, true}, {-0.02, false, false}, {60.0, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.offset_s);
        const double now = next + k.offset_s / 86400.0;
        EXPECT_EQ(c.due(now), k.due);
        EXPECT_EQ(c.due_or_past(now), k.due_or_past);
    }
    c.advance(next);
    EXPECT_DOUBLE_EQ(c.last_time, next);
    EXPECT_DOUBLE_EQ(c.next_time, next + 30.0 / 86400.0);
    process_clock sub;
    // The follower takes its next time from the other clock and its last time from the argument,
    // so it needs no interval of its own.
    sub.follow(next, c);
    EXPECT_DOUBLE_EQ(sub.last_time, next);
    EXPECT_DOUBLE_EQ(sub.next_time, c.next_time);
}

TEST_F(RunClock, IntervalsThatMissThePassGridAreRefused) {
    EXPECT_TRUE(interval_fits_time_step(30.0, 10.0));
    // 3600 / 7.2 is 500, but 7.2 has no exact binary form, so the check has to allow for rounding.
    EXPECT_TRUE(interval_fits_time_step(3600.0, 7.2));
    EXPECT_TRUE(interval_fits_time_step(10.0, 10.0));
    EXPECT_FALSE(interval_fits_time_step(25.0, 10.0));
    EXPECT_FALSE(interval_fits_time_step(3600.0, 7.0));
    // An interval shorter than the base step is refused, since the clock cannot come due more than
    // once a pass.
    EXPECT_FALSE(interval_fits_time_step(1.0, 10.0));
    // A zero base step has to give a plain refusal, not a quotient that passes for a whole number.
    EXPECT_FALSE(interval_fits_time_step(10.0, 0.0));

    // Checked on the intervals the clocks run on; the groundwater clock takes the
    // shorter infiltration interval, but between long-term events its card value.
    const struct {
        const char* name;
        // Seconds throughout. A gw_timestep of 0 leaves groundwater simulation off, so that clock
        // plays no part in the case.
        double timestep, dt, gw_timestep;
        int infiltration, long_term;  // infiltration: 1 Green-Ampt, 2 Richards
        const char* refused;  // part of the message, nullptr when accepted
    } cases[] = {
        {"overland 25 s on a 10 s step", 25.0, 10.0, 0.0, 0, 0, "overland interval of 25 s (TIMESTEP)"},
        {"groundwater 25 s", 30.0, 10.0, 25.0, 0, 0, "groundwater interval of 25 s"},
        {"groundwater 45 s without infiltration", 30.0, 30.0, 45.0, 0, 0, "groundwater interval of 45 s"},
        {"groundwater takes the 30 s infiltration interval", 30.0, 30.0, 45.0, 1, 0, nullptr},
        {"groundwater 60 s", 30.0, 10.0, 60.0, 0, 0, nullptr},
        {"long-term groundwater between events", 30.0, 30.0, 45.0, 2, 1, "groundwater interval of 45 s (GW_TIMESTEP)"},
        {"hourly clocks on a 7 s step", 7.0, 7.0, 0.0, 0, 1, "hydro-meteorological interval of 3600 s"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        event_run(date_to_julian(2001, 1, 1, 0, 0, 0.0));
        // Set after event_run, which would otherwise put back its own 30 s and 10 s.
        s->run.timestep = k.timestep;
        s->run.dt = s->run.dt_copy = k.dt;
        s->soil.green_ampt_on = k.infiltration == 1 ? 1 : 0;
        s->soil.inf_richards = k.infiltration == 2 ? 1 : 0;
        s->run.long_term = k.long_term;
        // Long-term cases without Richards infiltration run with redistribution instead.
        if (k.long_term && !s->soil.inf_richards) s->soil.inf_redist = 1;
        if (k.long_term) s->groundwater.gw_surface_any = 1;  // the run starts on event time
        if (k.gw_timestep > 0.0) {
            s->groundwater.gw_simulation = 1;
            s->run.options.gw_timestep = k.gw_timestep;
        }
        const std::string out = console_of([&] { init_clocks(*s); });
        if (k.refused) {
            EXPECT_NE(out.find(k.refused), std::string::npos) << out;
            EXPECT_NE(out.find("is not a whole multiple of the base time step"), std::string::npos) << out;
            EXPECT_EQ(err_rec.fatal, 1);
            EXPECT_EQ(s->run.running, 0);
        } else {
            EXPECT_EQ(err_rec.fatal, 0) << out;
            EXPECT_EQ(s->run.running, 1);
        }
    }
    // GREEN_AMPT, TIMESTEP 30, GW_TIMESTEP 45: groundwater runs every 30 s.
    SetUp();
    event_run(date_to_julian(2001, 1, 1, 0, 0, 0.0));
    // 45 s is one and a half base steps, so this run can start only because groundwater takes the
    // infiltration interval.
    s->run.dt = s->run.dt_copy = 30.0;
    s->soil.green_ampt_on = s->groundwater.gw_simulation = 1;
    s->run.options.gw_timestep = 45.0;
    init_clocks(*s);
    EXPECT_DOUBLE_EQ(s->groundwater.gw_clock.interval, 30.0);
}

}  // namespace
}  // namespace zorva
