// Step behaviour at the edges: the due rule, the point-source rule, the
// shared constituent clock, and the mended faults of the pipe clock, the peak
// tracker, the dry-channel counter, the outlet constituent mass, the event
// start of many locations and of a bad channel area, and the stream extremes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "model/core/books.h"
#include "model/core/console_wait.h"
#include "model/core/error_record.h"
#include "model/core/julian_dates.h"
#include "model/core/model_state.h"
#include "model/run/physics_table.h"
#include "model/run/run_clock.h"
#include "model/run/run_steps.h"
#include "support/test_support.h"

namespace zorva {
namespace {

using testing_support::console_of;

// Clock times are Julian dates counted in days, so an offset in seconds is divided by this before
// it is added to one.
constexpr double day_s = 86400.0;

// One counter shared by count_superlink and count_advect. SetUp puts it back to zero, and a test
// that reached both doubles could not tell their calls apart.
int calls = 0;
int count_superlink(model_state&, const superlink_args&) { return ++calls; }
double no_inflow(model_state&, const channel_route_args&) { return 0.0; }
int route_nothing(model_state&, const channel_route_args&) { return 0; }
void no_sediment(model_state&, const channel_transport_args&) {}
void count_advect(model_state&, const overland_transport_args&) { ++calls; }

// Starts from the real table and replaces five entries, so a step that reaches another entry still
// runs the real physics unless the test replaces that one too.
physics_table doubles() {
    physics_table t = real_physics();
    t.superlink_solve = count_superlink;
    t.lateral_inflow = no_inflow;
    t.ex_flow_route = route_nothing;
    t.chan_sediment_transport = no_sediment;
    t.ov_constituent_advect = count_advect;
    return t;
}

class Steps : public ::testing::Test {
protected:
    void SetUp() override {
        // The error record is global and outlives a test, so a fatal flag left by an earlier test
        // would otherwise still be set here.
        clear_error(err_rec);
        calls = 0;
        s = std::make_unique<model_state>();
        construct_model_state(*s);
        s->clock.time_tolerance = clock_tolerance_days;
        s->clock.now = date_to_julian(2021, 3, 1, 0, 0, 0.0);
    }
    // A network of `nlinks` links of `nodes` nodes each, type 1, 100 m node spacing.
    void network(int nlinks, int nodes) {
        s->channel.nlinks = nlinks;
        // Nodes and links count from 1. The flat transport arrays use node_dim as their stride, a
        // node's slot being node_dim * link + node, so it must exceed the node count or the last
        // node of one link would share a slot with the next link.
        s->channel.node_dim = nodes + 1;
        s->channel.nx1.assign_zero(static_cast<std::size_t>(nlinks));
        s->channel.link_type.assign_zero(static_cast<std::size_t>(nlinks));
        s->channel.link_dx.assign_zero(static_cast<std::size_t>(nlinks));
        // These arrays are indexed [node][link], node first.
        for (auto* a : {&s->channel.qp, &s->channel.yp, &s->channel.bel, &s->channel.area, &s->channel.chan_depth})
            a->assign_zero(static_cast<std::size_t>(nodes), static_cast<std::size_t>(nlinks));
        for (int l = 1; l <= nlinks; ++l) {
            s->channel.nx1[l] = nodes;
            s->channel.link_type[l] = 1;
            s->channel.link_dx[l] = 100.0;
        }
    }
    std::unique_ptr<model_state> s;
    // Built afresh for each test. A test may replace more entries, then puts the table in force
    // with a physics_override.
    physics_table table = doubles();
};

TEST_F(Steps, DueWithinTheTolerancePointSourcesAlsoWhenPast) {
    struct Case {
        double gap_s;  // next due time minus now
        bool due, due_or_past;
    };
    // The expected values place the tolerance between 0.005 s and 0.02 s. A time missed by 0.02 s
    // is no longer due, but due_or_past still accepts it.
    const Case cases[] = {{0.005, true, true}, {-0.005, true, true}, {0.02, false, false}, {-0.02, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap_s);
        process_clock clock;
        // Near a Julian date of 2.46 million a double resolves about 0.00004 s, so a gap of 0.005
        // s survives the addition.
        clock.next_time = s->clock.now + c.gap_s / day_s;
        EXPECT_EQ(clock.due(s->clock.now), c.due);
        EXPECT_EQ(clock.due_or_past(s->clock.now), c.due_or_past);
    }
}

TEST_F(Steps, PastConstituentClockRunsPointSourcesButNotTheTransport) {
    physics_override use(table);
    s->grid.ncells = 1;
    s->grid.gridsize = 10.0;
    s->overland.ov_depth.assign_zero(1);
    s->overland.ov_depth_start.assign_zero(1);
    s->transport.source_flux.assign_zero(1);
    s->transport.source_flux[1] = 0.5;  // m3/s
    s->transport.ov_con_on = s->run.options.transport.ov_point_source_given = 1;
    s->overland.ov_clock.set_interval(60.0);
    // Both clocks are set a full day ahead, so the later check on the overland clock can only pass
    // if the point-source step moves it.
    s->overland.ov_clock.next_time = s->soil.infil_clock.next_time = s->clock.now + 1.0;
    // The source acts over the time since the last step, 120 s, not over the 60 s by which the
    // clock is past. That gives 0.5 * 120 = 60 m3, or 0.6 m on the 100 m2 cell.
    s->transport.con_clock.last_time = s->clock.now - 120.0 / day_s;
    s->transport.con_clock.next_time = s->clock.now - 60.0 / day_s;  // a minute past
    ov_point_source_step(*s);
    ov_constituent_transport_step(*s);
    EXPECT_NEAR(s->books.ov_point_volume_run, 0.5 * 120.0, 1e-4);  // dt from Julian dates
    EXPECT_NEAR(s->overland.ov_depth[1], 0.5 * 120.0 / 100.0, 1e-6);
    EXPECT_NEAR(s->overland.ov_clock.next_time, s->clock.now + 60.0 / day_s, 1e-12);  // pulled forward
    EXPECT_EQ(calls, 0);
}

TEST_F(Steps, ErosionTransportTakesTheSharedClockFromTheConstituentTransport) {
    physics_override use(table);
    s->transport.ov_con_on = 1;
    s->run.options.transport.soil_erosion_given = 1;
    s->overland.ov_clock.set_interval(60.0);
    s->overland.ov_clock.start_at(s->clock.now);
    s->transport.con_clock = s->overland.ov_clock;
    // Set after the copy, which brought over the 60 s interval; this makes the constituent clock
    // due at the present time.
    s->transport.con_clock.next_time = s->clock.now;
    table.ov_contaminant_transport = [](model_state&, const overland_transport_args&) { return 0.0; };
    // The changed table is put in force by a second override nested in the first. Locals are
    // destroyed in reverse order, so this one ends before the outer one.
    physics_override erosion(table);
    // Must run first: it moves the shared clock on by one interval, and the order of these two
    // calls is what the test is about.
    ov_transport_step(*s);
    ov_constituent_transport_step(*s);
    EXPECT_EQ(calls, 0);  // the step 14 transport is not due after the erosion transport
    EXPECT_NEAR(s->transport.con_clock.next_time, s->clock.now + 60.0 / day_s, 1e-12);
}

TEST_F(Steps, PipeClockStaysDueOverManyStepsAtJulianMagnitudes) {
    physics_override use(table);
    s->run.options.storm_sewer_given = 1;
    s->run.dt = s->run.dt_copy = 7.0;
    s->clock.dt_days = 7.0 / day_s;
    s->clock.start_time = s->clock.now;
    s->pipes.slink_clock.set_interval(7.0);
    s->pipes.slink_clock.start_at(s->clock.now - 7.0 / day_s);
    s->clock.steps_started = 0;
    // Adding 7 s to a Julian date can round by up to about 0.00002 s each time. Over 50000 passes
    // that could build up to 1 s, far beyond the clock tolerance, so a due time that drifted from
    // the master clock would miss passes.
    const int passes = 50000;
    for (int p = 0; p < passes; ++p) {
        advance_clock(*s);
        superlink_step(*s);
    }
    EXPECT_EQ(calls, passes);
    EXPECT_EQ(s->pipes.slink_call_count, passes);
}

TEST_F(Steps, PeakTrackerAddsTheLocationDischargeOverOneBaseStepPerPass) {
    network(1, 2);
    calib_results r;
    // Locations count from 1 and slot 0 stays unused, so one location needs two slots.
    r.running_peak.assign(2, 0.0);
    r.running_volume.assign(2, 0.0);
    // The model holds a plain pointer to this local and outlives it, so the results must not be
    // reached through it after the test body.
    s->run.run_results = &r;
    s->run.optimize = s->run.options.in_hyd_location_given = s->channel.chan_explic = 1;
    s->channel.nhyd_locations = 1;
    s->channel.hyd_location_node.assign_zero(1);
    s->channel.hyd_location_link.assign_zero(1);
    s->channel.hyd_location_node[1] = 2;
    s->channel.hyd_location_link[1] = 1;
    s->channel.qp[2][1] = 2.0;
    s->run.dt = 60.0;
    // Ten times the base step on purpose: the volume must grow by 2 * 60 m3 a pass, 1200 after
    // ten, where the channel interval would give 12000.
    s->channel.chan_clock.set_interval(600.0);
    for (int p = 0; p < 10; ++p) track_peaks(*s);
    EXPECT_DOUBLE_EQ(r.running_volume[1], 2.0 * 60.0 * 10);
    EXPECT_DOUBLE_EQ(r.running_peak[1], 2.0);
}

// A long-term channel step between events with the stream-aquifer exchange busy.
void dry_channel_pass(model_state& s) {
    s.channel.chan_explic = 1;
    s.run.long_term = 1;
    s.channel.chan_clock.set_interval(120.0);
    s.channel.chan_clock.next_time = s.clock.now;
    s.channel.chan_clock.last_time = s.clock.now - 120.0 / day_s;
    s.groundwater.gw_clock.set_interval(900.0);
    s.groundwater.gw_simulation = 1;
    channel_step(s);
    s.channel.chan_exchange_state = 1;
}

TEST_F(Steps, DryChannelCounterStartsAtZeroInEveryRun) {
    physics_override use(table);
    network(1, 2);
    s->channel.chan_exchange_state = 1;
    // Returns 1 where route_nothing returns 0. The override below keeps it in force for both runs.
    table.ex_flow_route = [](model_state&, const channel_route_args&) { return 1; };
    physics_override busy(table);
    dry_channel_pass(*s);
    EXPECT_DOUBLE_EQ(s->channel.chan_clock.interval, 56.25);
    EXPECT_EQ(s->channel.dry_chan_steps, 1);

    // A count kept outside the model would go on from the first run's 1 and reach 2; held in the
    // model, it starts again from zero.
    auto next_run = std::make_unique<model_state>();  // a second run in the same process
    construct_model_state(*next_run);
    next_run->clock.time_tolerance = clock_tolerance_days;
    next_run->clock.now = s->clock.now;
    // The network helper works on the fixture's model, so the new one is swapped in. The first
    // stays alive in next_run until the test ends.
    std::swap(s, next_run);
    network(1, 2);
    dry_channel_pass(*s);
    EXPECT_DOUBLE_EQ(s->channel.chan_clock.interval, 56.25);  // lengthened again, not skipped
    EXPECT_EQ(s->channel.dry_chan_steps, 1);
}

// The outlet mass reaches the run, event and watershed totals once, when the
// routing releases its pool into the step accumulator; the node fluxes are
// not added again, and the channel step that follows (sediment routing on)
// books nothing more.
TEST_F(Steps, OutletConstituentMassIsBookedOnceAtItsRelease) {
    table.chan_wq_route = [](model_state& m, const channel_transport_args& a) {
        m.transport.chan_outlet_mass_step[a.k] += 500.0;  // the released outlet pool (g)
    };
    physics_override use(table);
    network(2, 3);
    s->channel.link_type[2] = 4;  // a lake link: left out of the node sums
    s->channel.chan_explic = s->transport.chan_sed_routing = s->transport.chan_con_on = 1;
    s->transport.nconstituents = 1;
    // The first index is the constituent, the second the flat node slot. With node_dim 4, the 12
    // slots reach past link 2, node 3, which is slot 11.
    for (auto* a : {&s->transport.chan_point_mass_flux, &s->transport.qriv_mass, &s->transport.chan_qlat_mass,
                    &s->transport.chan_mass, &s->transport.q_node_mass})
        a->assign_zero(1, static_cast<std::size_t>(s->channel.node_dim * 3));
    for (auto* a : {&s->channel.area_old, &s->channel.qp_vol}) a->assign_zero(3, 2);
    for (auto* a :
         {&s->transport.chan_outlet_mass_step, &s->transport.chan_point_mass_step, &s->transport.chan_decay_mass_step,
          &s->transport.chan_ov_mass_step, &s->transport.chan_gw_mass_step, &s->transport.chan_outlet_mass_run,
          &s->transport.chan_point_mass_run, &s->transport.chan_decay_mass_run, &s->transport.chan_ov_mass_run,
          &s->transport.chan_gw_mass_run, &s->transport.chan_outlet_mass_event, &s->transport.chan_point_mass_event,
          &s->transport.chan_decay_mass_event, &s->transport.chan_ov_mass_event, &s->transport.chan_gw_mass_event,
          &s->transport.global_outlet_mass_run, &s->transport.global_gw_mass_run, &s->transport.global_point_mass_run,
          &s->transport.global_decay_mass_run})
        a->grow(1);
    // The two fluxes sit in slots 7 and 11. They are nonzero so that booking them as well would
    // move the totals away from 0.5.
    s->transport.q_node_mass[1][s->channel.node_dim * 1 + 3] = 7.0;  // last node of link 1, the last link summed
    s->transport.q_node_mass[1][s->channel.node_dim * 2 + 3] = 5.0;  // last node of the last link
    for (process_clock* c : {&s->channel.chan_clock, &s->transport.chan_wq_clock}) {
        c->set_interval(100.0);
        c->next_time = s->clock.now;
        c->last_time = s->clock.now - 100.0 / day_s;
    }
    chan_quality_step(*s);
    channel_step(*s);
    // The 500 g released are booked as 0.5, so the totals are in kilograms while the step
    // accumulator is in grams.
    EXPECT_DOUBLE_EQ(s->transport.chan_outlet_mass_run[1], 0.5);
    EXPECT_DOUBLE_EQ(s->transport.chan_outlet_mass_event[1], 0.5);
    EXPECT_DOUBLE_EQ(s->transport.global_outlet_mass_run[1], 0.5);
    EXPECT_DOUBLE_EQ(s->transport.chan_outlet_mass_step[1], 0.0);
    // A release the channel step finds waits for the water-quality step,
    // which books it for the run and the event alike.
    s->transport.chan_outlet_mass_step[1] = 300.0;
    // The first channel step moved its clock on, so it is made due again. Booking the waiting 300
    // g here would raise the run total to 0.8.
    s->channel.chan_clock.next_time = s->clock.now;
    channel_step(*s);
    EXPECT_DOUBLE_EQ(s->transport.chan_outlet_mass_run[1], 0.5);
    EXPECT_DOUBLE_EQ(s->transport.chan_outlet_mass_step[1], 300.0);
}

TEST_F(Steps, EventStartClearsEveryHydrographLocation) {
    calib_results r;
    // 152 slots hold locations 1 to 151 with slot 0 unused. The nonzero fill makes a location the
    // step skipped show up.
    r.running_peak.assign(152, 3.0);
    r.running_volume.assign(152, 4.0);
    s->run.run_results = &r;
    s->run.optimize = s->run.options.in_hyd_location_given = 1;
    s->channel.nhyd_locations = 151;
    s->clock.event_start = s->clock.now;
    s->run.options.super_quiet = 1;
    event_start_step(*s);
    for (std::size_t h = 1; h <= 151; ++h) {
        EXPECT_EQ(r.running_peak[h], 0.0) << h;
        EXPECT_EQ(r.running_volume[h], 0.0) << h;
    }
}

TEST_F(Steps, BadChannelAreaAtEventStartStopsTheRunNamingNodeAndLink) {
    network(2, 3);
    s->channel.chan_explic = 1;
    s->clock.event_start = s->clock.now;
    // The quiet option is on, yet the message is still expected on the console.
    s->run.options.super_quiet = 1;
    // Comparisons of NaN with zero are false, so a plain test for a negative area would let this
    // value through.
    s->channel.area[2][1] = std::nan("");
    // A good area at the mirrored index: code that swapped node and link would find 5.0 here
    // instead of the bad value.
    s->channel.area[1][2] = 5.0;
    const std::string out = console_of([&] { event_start_step(*s); });
    EXPECT_NE(out.find("Negative Area Computed At Startup for [Node][Link]: [2][1] ltype: 1\n"), std::string::npos)
        << out;
    EXPECT_EQ(err_rec.fatal, 1);
    // Without this the flag from the NaN case would still be 1 and the check after the negative
    // area would prove nothing.
    clear_error(err_rec);
    s->channel.area[2][1] = -1.0;
    console_of([&] { event_start_step(*s); });
    EXPECT_EQ(err_rec.fatal, 1);
}

TEST_F(Steps, StreamExtremesScanTheLastLinkToo) {
    network(2, 2);
    s->channel.chan_explic = 1;
    s->run.options.stream_info = 1;
    s->channel.chan_clock.last_time = s->clock.now;
    s->channel.qp[1][1] = 1.0;
    // A scan that stopped before the last link would report 1.0 at node 1 of link 1 as the largest
    // discharge.
    s->channel.qp[2][2] = 9.0;  // largest discharge, on the last link
    s->channel.yp[1][2] = 3.0;  // deepest, on the last link
    const std::string out = console_of([&] { print_progress(*s); });
    EXPECT_NE(out.find("    ==> Max Qp (N 2, L 2) = 9.000000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("    ==> Max Yp (N 1, L 2) = 3.000000\n"), std::string::npos) << out;
    // Zero occurs twice, at node 2 of link 1 and node 1 of link 2. The expected line names the
    // former, which a link by link scan keeping the first minimum gives.
    EXPECT_NE(out.find("    ==> Min Qp (N 2, L 1) = 0.000000\n"), std::string::npos) << out;

    s->run.quiet = 1;  // quiet: no line and no extremes
    EXPECT_EQ(console_of([&] { print_progress(*s); }), "");
}

TEST_F(Steps, BooksMoveStepMassesIntoEveryTotalOnce) {
    checked_array<double> step, run, event, global;
    for (auto* a : {&step, &run, &event, &global}) a->grow(2);
    step[2] = 1500.0;
    book_mass_step(step, 2, &run, &event, &global);
    // The first call emptied the step slot, so this one adds nothing; were it not emptied, run and
    // global would reach 3.0. It also shows that a null total is accepted.
    book_mass_step(step, 2, &run, nullptr, &global);
    EXPECT_DOUBLE_EQ(run[2], 1.5);
    EXPECT_DOUBLE_EQ(event[2], 1.5);
    EXPECT_DOUBLE_EQ(global[2], 1.5);
    EXPECT_DOUBLE_EQ(step[2], 0.0);
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

TEST(ConsoleWait, GoesOnAfterOneLineOrAtTheEndOfTheInput) {
    struct Case {
        const char* input;
        const char* left;  // what the next read finds
    };
    // The wait takes input up to and including the first line end. With no line end it takes all
    // there is and returns at the end of the input instead of waiting on.
    const Case cases[] = {{"go\nnext", "next"}, {"", ""}, {"no line end", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::FILE* in = std::tmpfile();
        // An assertion rather than an expectation, because the calls below need a valid stream.
        ASSERT_NE(in, nullptr);
        std::fputs(c.input, in);
        // C requires a repositioning between writing and reading the same stream; it also takes
        // the read position back to the start.
        std::rewind(in);
        wait_for_key(in);
        char rest[16] = {};
        const std::size_t n = std::fread(rest, 1, sizeof rest - 1, in);
        EXPECT_EQ(std::string(rest, n), c.left);
        std::fclose(in);
    }
}

}  // namespace
}  // namespace zorva
