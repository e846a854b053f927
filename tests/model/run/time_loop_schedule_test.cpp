// The time loop driven over whole runs with the recording physics double: the
// passes on which each step acts, the step lengths it hands the physics, the
// progress line and the run-end rules of single-event and long-term runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "time_loop_double.h"

namespace loop_testing {
namespace {

using testing_support::console_of;
using zorva::loop_end;

constexpr std::int64_t pass_limit = 2000;

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// First pass whose master clock lies after the single-event end time.
std::int64_t first_pass_after(const model_state& s, double end_time) {
    std::int64_t p = 0;
    while (!(end_time < s.clock.start_time + static_cast<double>(p) * s.clock.dt_days)) ++p;
    return p;
}

class UniformRain : public LoopRun {
protected:
    void SetUp() override {
        LoopRun::SetUp();
        s->grid.gridsize = 100.0;
        s->soil.green_ampt_on = 1;
    }
};

TEST_F(UniformRain, StepsActOnTheirPassesWithTheirLengthsAndTheRunEndsAtItsEndTime) {
    uniform_rain_run(30);
    loop_end how = loop_end::fatal;
    const std::string out = console_of([&] { how = run(pass_limit); });
    ASSERT_EQ(how, loop_end::run_ended) << out;
    EXPECT_EQ(zorva::err_rec.fatal, 0);

    const std::int64_t last = first_pass_after(*s, s->clock.start_julian + 30.0 / 1440.0);
    EXPECT_EQ(s->clock.step, last);
    EXPECT_EQ(s->run.running, 0);
    // The end rules raised the event-ended flag and the same pass closed the event.
    EXPECT_EQ(s->clock.event_ended, 0);
    EXPECT_EQ(s->run.event_limit, 1);

    // The router runs every second pass from the first while water lies on the
    // surface, always over the 120 s overland interval.
    const auto routed = passes_of("overland_route");
    ASSERT_GE(routed.size(), 6u);
    for (std::size_t i = 0; i < routed.size(); ++i) EXPECT_EQ(routed[i], static_cast<std::int64_t>(2 * i));
    for (double dt : lengths_of("overland_route")) EXPECT_NEAR(dt, 120.0, 1e-4);
    EXPECT_LT(routed.back(), last);  // the surface dried before the end

    // Infiltration starts one interval after the start and then runs every second pass.
    const auto infil = passes_of("green_ampt_infil");
    ASSERT_EQ(infil.size(), static_cast<std::size_t>(last / 2));
    for (std::size_t i = 0; i < infil.size(); ++i) EXPECT_EQ(infil[i], static_cast<std::int64_t>(2 * i + 2));
    for (double dt : lengths_of("green_ampt_infil")) EXPECT_NEAR(dt, 120.0, 1e-4);
    EXPECT_NEAR(s->books.infil_volume_run, 0.001 * 4 * 1e4 * static_cast<double>(infil.size()), 1e-6);

    // One progress line per overland pass, none on the passes between.
    EXPECT_EQ(count_of(out, "event  1 elapsed time"), static_cast<std::size_t>(last / 2 + 1));
    EXPECT_NE(out.find("simulation duration 30 minutes\n"), std::string::npos);
    EXPECT_NE(out.find("event  1 elapsed time     2.00   6/01/2020 00:02:00 Qout=    0.30 cms\n"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("elapsed time     1.00"), std::string::npos);
}

TEST_F(UniformRain, ProgressLineInCfsAndSilencedByTheQuietOptions) {
    struct Case {
        int cfs, quiet, super_quiet;
        const char* line;  // expected line of pass 2, or empty for none
    };
    const Case cases[] = {
        {1, 0, 0, "event  1 elapsed time     2.00   6/01/2020 00:02:00 Qout=      10.6 cfs\n"},
        {0, 1, 0, ""},
        {0, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quiet * 10 + c.super_quiet + c.cfs * 100);
        TearDown();
        SetUp();
        s->run.qout_cfs = c.cfs;
        s->run.quiet = c.quiet;
        s->run.options.super_quiet = c.super_quiet;
        uniform_rain_run(10);
        loop_end how = loop_end::fatal;
        const std::string out = console_of([&] { how = run(pass_limit); });
        ASSERT_EQ(how, loop_end::run_ended);
        if (*c.line) {
            EXPECT_NE(out.find(c.line), std::string::npos) << out;
        } else {
            EXPECT_EQ(out.find("elapsed time"), std::string::npos) << out;
        }
    }
}

TEST_F(UniformRain, PassLimitStopsALoopWhoseEndRulesNeverFire) {
    uniform_rain_run(30);
    s->run.tot_time = 100000;  // set again after the start: the event start step reads it
    loop_end how = loop_end::fatal;
    console_of([&] { how = run(10); });
    EXPECT_EQ(how, loop_end::pass_limit);
    EXPECT_EQ(s->clock.step, 9);
}

TEST_F(UniformRain, WithChannelRoutingADrySurfaceAfterTheRainIsToldOnceAndTheRunGoesOnToItsEnd) {
    one_link_network();
    uniform_rain_run(600);
    loop_end how = loop_end::fatal;
    const std::string out = console_of([&] { how = run(pass_limit); });
    ASSERT_EQ(how, loop_end::run_ended) << out;
    EXPECT_EQ(count_of(out, "Rainfall for this event has ended.\n"), 1u);
    // The channel clock takes the overland interval at the event start.
    const auto routed = passes_of("ex_flow_route");
    ASSERT_FALSE(routed.empty());
    for (std::size_t i = 0; i < routed.size(); ++i) EXPECT_EQ(routed[i], static_cast<std::int64_t>(2 * i));
    for (double dt : lengths_of("ex_flow_route")) EXPECT_NEAR(dt, 120.0, 1e-4);
    // The surface dried long before the end, yet the channels route on and the
    // end rules close the event at the end time.
    const auto surface = passes_of("overland_route");
    ASSERT_FALSE(surface.empty());
    const std::int64_t last = first_pass_after(*s, s->clock.start_julian + 600.0 / 1440.0);
    EXPECT_LT(surface.back() + 2, last);
    EXPECT_EQ(s->clock.step, last);
    EXPECT_GE(routed.back(), last - 1);
    EXPECT_EQ(s->run.event_limit, 1);
}

class LongTerm : public LoopRun {
protected:
    void SetUp() override {
        LoopRun::SetUp();
        s->grid.gridsize = 100.0;
    }
};

TEST_F(LongTerm, TwoEventsStartSleepBetweenAndEndByTheEventRules) {
    long_term_run({1.0, 3.0}, 6);
    loop_end how = loop_end::fatal;
    const std::string out = console_of([&] { how = run(pass_limit); });
    ASSERT_EQ(how, loop_end::run_ended) << out;
    EXPECT_EQ(zorva::err_rec.fatal, 0);
    EXPECT_EQ(count_of(out, "simulation ended normally at point 2\n"), 1u) << out;
    EXPECT_EQ(out.find("End of meteorology data"), std::string::npos);
    EXPECT_EQ(s->precip.event_number, 2);

    EXPECT_EQ(passes_of("precip_event_step"), (std::vector<std::int64_t>{60, 180}));
    // The overland router works only from each event's start until its surface dries.
    const auto routed = passes_of("overland_route");
    ASSERT_FALSE(routed.empty());
    EXPECT_EQ(routed.front(), 60);
    bool second_event_seen = false;
    for (std::int64_t p : routed) {
        EXPECT_EQ(p % 2, 0);
        EXPECT_TRUE((p >= 60 && p < 90) || (p >= 180 && p < 210)) << p;
        second_event_seen = second_event_seen || p == 180;
    }
    EXPECT_TRUE(second_event_seen);
    // The hourly clock keeps its hours throughout.
    const auto hours = passes_of("read_hmet");
    for (std::size_t i = 0; i < hours.size(); ++i) EXPECT_EQ(hours[i], static_cast<std::int64_t>(60 * i));
    // The last event ends on the pass whose outlet discharge falls below the event minimum.
    EXPECT_EQ(s->clock.step, routed.back());
    EXPECT_LT(s->run.outlet_q, s->run.event_min_q);
}

// The OV_PUMP card is read from the project's options: with it the overland
// step applies the pumps on each of its passes, before the router.
TEST_F(LongTerm, OverlandPumpCardAppliesThePumpsOnEveryOverlandPass) {
    for (const int pumps : {0, 1}) {
        SCOPED_TRACE(pumps);
        TearDown();
        SetUp();
        long_term_run({1.0, 3.0}, 6);
        s->run.options.ov_pump_given = pumps;
        loop_end how = loop_end::fatal;
        const std::string out = console_of([&] { how = run(pass_limit); });
        ASSERT_EQ(how, loop_end::run_ended) << out;
        const auto pumped = passes_of("apply_overland_pumps");
        if (pumps == 1) {
            EXPECT_EQ(pumped, passes_of("overland_route"));
        } else {
            EXPECT_TRUE(pumped.empty());
        }
    }
}

TEST_F(LongTerm, EndOfMeteorologicalDataEndsTheRunUnlessTheLastEventRuns) {
    long_term_run({3.0}, 1);
    loop_end how = loop_end::fatal;
    std::string out = console_of([&] { how = run(pass_limit); });
    ASSERT_EQ(how, loop_end::run_ended);
    EXPECT_EQ(count_of(out, "End of meteorology data reached.  ZORVA terminated\n"), 1u);
    EXPECT_EQ(s->clock.step, 60);

    TearDown();
    SetUp();
    long_term_run({1.0}, 1);  // the data end on the event's first pass
    out = console_of([&] { how = run(pass_limit); });
    ASSERT_EQ(how, loop_end::run_ended);
    EXPECT_EQ(out.find("End of meteorology data"), std::string::npos);
    EXPECT_DOUBLE_EQ(s->et.hmet_clock.next_time, -10.0);
    EXPECT_EQ(count_of(out, "simulation ended normally at point 2\n"), 1u) << out;
}

}  // namespace
}  // namespace loop_testing
