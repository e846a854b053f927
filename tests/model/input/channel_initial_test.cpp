// Initial channel state: hotstart surfaces and areas, dry nodes, the outlet
// head boundary, the end-of-file error of a short or empty hotstart file,
// the PVK clocks and the TULP conductivity map.
#include <gtest/gtest.h>

#include "model/run/run_clock.h"
#include "model/input/input_sequence.h"
#include "model_test_support.h"
#include "soil_test_support.h"

namespace {

using namespace soil_testing;
using model_testing::open_text;
using testing_support::console_of;
using zorva::err_rec;

// Two links of two nodes; link 2 is a lake (type 4) and takes no hotstart line.
std::unique_ptr<zorva::model_state> channel_state(testing_support::TempDir& dir, const std::string& hotstart) {
    // The grid is a single cell because these tests look only at the channel arrays.
    auto s = grid_state(1, 1);
    s->channel.nlinks = 2;
    zorva::alloc_1d_int(2, s->channel.nx1);
    zorva::alloc_1d_int(2, s->channel.link_type);
    s->channel.nx1[1] = s->channel.nx1[2] = 2;
    s->channel.link_type[1] = 1;
    s->channel.link_type[2] = 4;
    // Links and nodes are numbered from 1, so a 3 by 3 table holds indices 1 and 2 in both
    // directions.
    for (auto* a : {&s->channel.yp, &s->channel.bel, &s->channel.chan_depth, &s->channel.area})
        *a = zorva::alloc_2d_double(3, 3, false);
    for (int n = 1; n <= 2; ++n)
        for (int l = 1; l <= 2; ++l) {
            s->channel.bel[n][l] = 10.0;
            // The area 7.0 is a marker: where it survives, the hotstart line gave no area; where
            // it changes, the line's own value was taken.
            s->channel.area[n][l] = 7.0;
        }
    s->channel.explic_hotstart = 1;
    // The file is already open through the pointer below; the name is what the end-of-file message
    // quotes.
    s->run.options.wat_surf_profile = "hot.txt";
    s->channel.chan_depth_hotstart_fp = open_text(dir, "hot.txt", hotstart);
    return s;
}

TEST(ChannelInitial, HotstartSurfacesAndDryNodes) {
    testing_support::TempDir dir;
    // A line holds link, node, surface and an optional area. Surface 9.8 lies below the bed at
    // 10.0, so it is raised to 10.0 with depth 0, while its area 3.5 is still taken. Surface 10.5
    // gives depth 0.5, and without an area on the line the 7.0 stays.
    auto s = channel_state(dir, "1 1 9.8 3.5\n1 2 10.5\n");
    zorva::init_channel_depths(*s);
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_DOUBLE_EQ(s->channel.yp[1][1], 10.0);
    EXPECT_DOUBLE_EQ(s->channel.chan_depth[1][1], 0.0);
    EXPECT_DOUBLE_EQ(s->channel.area[1][1], 3.5);
    EXPECT_DOUBLE_EQ(s->channel.chan_depth[2][1], 0.5);
    EXPECT_DOUBLE_EQ(s->channel.area[2][1], 7.0);
    // A single wet node is enough to switch the event clock on.
    EXPECT_EQ(s->channel.chan_event_clock, 1);
}

TEST(ChannelInitial, DryStartKeepsTheEventClockOff) {
    testing_support::TempDir dir;
    // The first surface lies exactly on the bed and the second is left out, so no node has any
    // depth.
    auto s = channel_state(dir, "1 1 10.0\n1 2\n");
    zorva::init_channel_depths(*s);
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(s->channel.chan_event_clock, 0);
    EXPECT_DOUBLE_EQ(s->channel.yp[2][1], 10.0);  // a surface of 0 lies below the bed
}

TEST(ChannelInitial, HeadBoundaryOverridesTheHotstart) {
    testing_support::TempDir dir;
    // Both hotstart nodes are dry, so the event clock can only be switched on by the boundary
    // depth.
    auto s = channel_state(dir, "1 1 10.0\n1 2 10.0\n");
    s->run.options.head_bound = 1;
    s->run.options.bound_depth = 1.5;
    zorva::init_channel_depths(*s);
    // The boundary applies at the last node of the last link: bed 10.0 plus depth 1.5 gives 11.5.
    EXPECT_DOUBLE_EQ(s->channel.yp[2][2], 11.5);
    EXPECT_DOUBLE_EQ(s->channel.chan_depth[2][2], 1.5);
    EXPECT_EQ(s->channel.chan_event_clock, 1);
}

TEST(ChannelInitial, ShortOrEmptyHotstartIsAnEndOfFileError) {
    testing_support::TempDir dir;
    // Link 1 needs two lines, and the file has one or none. Link 2 takes no line, so both cases
    // are reported for link 1.
    for (const char* text : {"1 1 10.4\n", ""}) {
        auto s = channel_state(dir, text);
        const std::string out = console_of([&] { zorva::init_channel_depths(*s); });
        EXPECT_EQ(err_rec.fatal, 1) << text;
        EXPECT_NE(out.find("the channel hotstart file hot.txt ends before the line of link 1"), std::string::npos)
            << out;
    }
}

TEST(ChannelInitial, PvkClocksAndTulpConductivity) {
    testing_support::TempDir dir;
    // A run starting at PVK event 2: the exchange maps are read before the
    // clocks start, and the clocks the run gets start at that event.
    auto s = grid_state(2, 2);
    const double e2 = 2450000.5;
    // Event 1 starts a whole day earlier, so clocks started from the wrong event would be far off
    // the expected times.
    s->precip.event_starts[1] = e2 - 1.0;
    s->precip.event_starts[2] = e2;
    s->run.options.pvk_event_num_given = 1;
    s->run.pvk_event_num = 2;
    s->run.timestep = 30.0;
    // The step differs from the 30 s timestep on purpose: the overland clock is checked against 30
    // s and the infiltration clock against 10 s, so a mix-up shows.
    s->run.dt = s->run.dt_copy = 10.0;
    s->soil.green_ampt_on = 1;
    s->run.options.pvk = s->run.options.tulp_given = s->run.options.tulp_first = 1;
    s->run.options.ksat_from_tulp_given = 1;
    // The map is in cm/h and the model keeps m/s: 3.6 / 360000 = 1e-5, checked below in cell 4,
    // the last of the 2 x 2 grid.
    s->run.ksat_from_tulp_path = dir.write("ksat.map", uniform_map(2, 2, 3.6)).string();
    make(*s, {&s->soil.conductivity});
    console_of([&] { zorva::read_tulp_exchange(*s); });
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_NEAR(s->soil.conductivity[4], 1e-5, 1e-18);
    console_of([&] { zorva::init_clocks(*s); });
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_DOUBLE_EQ(s->clock.now, e2);
    EXPECT_DOUBLE_EQ(s->overland.ov_clock.next_time, e2);
    // Clock times are in days, hence the division by 86400. The overland clock is due at the start
    // itself, with its last time one timestep earlier, while infiltration is first due one step
    // after the start.
    EXPECT_DOUBLE_EQ(s->overland.ov_clock.last_time, e2 - 30.0 / 86400.0);
    EXPECT_DOUBLE_EQ(s->soil.infil_clock.last_time, e2);
    EXPECT_DOUBLE_EQ(s->soil.infil_clock.next_time, e2 + 10.0 / 86400.0);

    auto t = grid_state(2, 2);
    t->run.options.pvk = t->run.options.tulp_given = t->run.options.tulp_first = 1;
    t->run.options.moist_from_tulp_given = 1;
    make(*t, {&t->soil.moisture});
    // Here the moisture map is named but cannot be opened, so the message has to carry its path.
    t->run.moist_from_tulp_path = "/nonexistent/moist.map";
    const std::string out = console_of([&] { zorva::read_tulp_exchange(*t); });
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(out.find("1 Can't open soil moisture exchange file /nonexistent/moist.map for reading\n"),
              std::string::npos);

    // Here the conductivity map is asked for but its path stays unset, so the message names the
    // card instead of a file.
    auto u = grid_state(2, 2);
    u->run.options.pvk = u->run.options.tulp_given = u->run.options.tulp_first = 1;
    u->run.options.ksat_from_tulp_given = 1;
    const std::string out2 = console_of([&] { zorva::read_tulp_exchange(*u); });
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(out2.find("KSAT_FROM_TULP"), std::string::npos);
}

}  // namespace
