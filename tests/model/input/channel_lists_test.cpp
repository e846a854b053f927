// Channel hotstart rows (kept, skipped, not numbers, missing file) and the
// hydrograph and sediment location lists (pairs, empty list, early end,
// refused counts and locations, the per-step echo).
#include <gtest/gtest.h>

#include <string>

#include "channel_network_support.h"
#include "model/input/channel_lists.h"
#include "model_test_support.h"

namespace {

using model_testing::open_text;
using testing_support::console_of;
using zorva::err_rec;

// Two links of 5 given nodes (nx1 4), bed at 10 m.
std::unique_ptr<zorva::model_state> list_state() {
    auto s = channel_testing::network_state(2, 5);
    // The water surface starts level with the bed, so a node that no hotstart row sets still reads
    // 10.0, and a depth from the file shows up as the amount above 10.
    for (int l = 1; l <= 2; ++l)
        for (int n = 1; n <= 5; ++n) s->channel.bel[n][l] = s->channel.yp[n][l] = 10.0;
    return s;
}

TEST(ChannelLists, HotstartRowsSetSurfaceAndDischarge) {
    testing_support::TempDir dir;
    auto s = list_state();
    s->run.options.read_chan_hotstart_given = 1;
    // Each row gives node, link, depth and discharge. The third row names link 0 and is skipped,
    // and the last row stops after its depth.
    s->run.options.read_chan_hotstart =
        dir.write("hot.txt", "3 2 0.5 1.2\n5 2 1.0 9.0\n1 0 1.0 9.0\n2 1\n0.25\n4.0\n3 2 0.7").string();
    ASSERT_TRUE(zorva::read_channel_hotstart(*s));
    // The surface is the bed plus the depth of the first row, 10 + 0.5. Had the incomplete last
    // row counted, it would be 10.7.
    EXPECT_DOUBLE_EQ(s->channel.yp[3][2], 10.5);  // the row cut short by the end of the file is dropped
    EXPECT_DOUBLE_EQ(s->channel.qp[3][2], 1.2);
    EXPECT_DOUBLE_EQ(s->channel.yp[5][2], 10.0);  // node 5 is past nx1
    EXPECT_DOUBLE_EQ(s->channel.yp[2][1], 10.25);  // a row spread over lines
    EXPECT_DOUBLE_EQ(s->channel.qp[2][1], 4.0);
    // The file handle stays in the state after the rows have been read.
    EXPECT_TRUE(s->channel.read_chan_hotstart_fp);
}

TEST(ChannelLists, HotstartFailures) {
    testing_support::TempDir dir;
    {
        auto s = list_state();
        s->run.options.read_chan_hotstart_given = 1;
        // The second row has a letter where the link number belongs. Unlike an out-of-range node
        // or link, which is passed over, text that is not a number stops the run.
        s->run.options.read_chan_hotstart = dir.write("bad.txt", "3 2 0.5 1.2\n3 x 0.5 1.2\n").string();
        const std::string out = console_of([&] { EXPECT_FALSE(zorva::read_channel_hotstart(*s)); });
        EXPECT_EQ(err_rec.fatal, 1);
        EXPECT_NE(out.find("a channel hotstart row in file " + s->run.options.read_chan_hotstart +
                           " is not a number (line 2: \"x\")"),
                  std::string::npos)
            << out;
    }
    {
        auto s = list_state();
        s->run.options.read_chan_hotstart_given = 1;
        // Nothing is written at this path, so the reader fails on opening the file, before it
        // reaches any row.
        s->run.options.read_chan_hotstart = (dir.path() / "missing.txt").string();
        const std::string out = console_of([&] { EXPECT_FALSE(zorva::read_channel_hotstart(*s)); });
        EXPECT_EQ(err_rec.fatal, 1);
        const std::string named = "Can't open channel hotstart file named " + s->run.options.read_chan_hotstart;
        EXPECT_NE(out.find(named), std::string::npos);
    }
}

TEST(ChannelLists, HydrographLocations) {
    testing_support::TempDir dir;
    // A list starts with its count, followed by link and node pairs. A count of 0 is a valid empty
    // list and must succeed.
    for (const char* text : {"2\n1 3\n2 4\n", "0\n"}) {
        auto s = list_state();
        s->run.options.in_hyd_location_given = 1;
        s->channel.in_hyd_location_fp = open_text(dir, "hyd.txt", text);
        ASSERT_TRUE(zorva::read_hyd_locations(*s)) << text;
        if (text[0] == '0') {
            EXPECT_EQ(s->channel.nhyd_locations, 0);
            continue;
        }
        EXPECT_EQ(s->channel.nhyd_locations, 2);
        // Locations are stored from index 1, so entry 2 holds the second pair, link 2 and node 4.
        EXPECT_EQ(s->channel.hyd_location_link[2], 2);
        EXPECT_EQ(s->channel.hyd_location_node[2], 4);
        // The entry after the last location exists and reads 0.
        EXPECT_EQ(s->channel.hyd_location_link[3], 0);  // n + 2 entries
    }
}

TEST(ChannelLists, LocationListFailures) {
    testing_support::TempDir dir;
    // The network has two links of five nodes, so link 3 and node 6 are both out of range. Where
    // the hotstart reader skips such rows, the location reader refuses the whole list. A count
    // larger than the pairs that follow ends in the same message as an empty file.
    const std::pair<const char*, const char*> cases[] = {
        {"3\n1 3\n2 4\n", "End of file reached in file hyd.txt, exiting\n"},
        {"", "End of file reached in file hyd.txt, exiting\n"},
        {"-1\n", "the location count -1 in file hyd.txt is negative"},
        {"1\n1 six\n", "a location in file hyd.txt is not a number (line 2: \"six\")"},
        {"2\n1 3\n3 1\n", "location 2 in file hyd.txt names link 3, node 1, outside the channel network"},
        {"1\n1 6\n", "location 1 in file hyd.txt names link 1, node 6"},
    };
    for (const auto& c : cases) {
        auto s = list_state();
        s->run.options.in_hyd_location_given = 1;
        // The messages take the file name from this option, while the data come from the handle
        // opened on the next line.
        s->run.options.in_hyd_location = "hyd.txt";
        s->channel.in_hyd_location_fp = open_text(dir, "hyd.txt", c.first);
        const std::string out = console_of([&] { EXPECT_FALSE(zorva::read_hyd_locations(*s)); });
        EXPECT_EQ(err_rec.fatal, 1) << c.first;
        EXPECT_NE(out.find(c.second), std::string::npos) << out;
    }
}

TEST(ChannelLists, SedimentLocationsAreEchoedOnlyWithSedimentRouting) {
    testing_support::TempDir dir;
    // The call succeeds with routing off as well, but then no locations are stored and nothing is
    // echoed.
    for (int routing : {0, 1}) {
        auto s = list_state();
        s->transport.in_sed_loc_on = 1;
        s->transport.chan_sed_routing = routing;
        s->transport.sed_hyd_location_fp = open_text(dir, "sed.txt", "2\n1 3\n2 4\n");
        const auto values = dir.file("values.txt");
        // The echo goes to the per-step values file, so the test opens one for writing before the
        // call.
        s->channel.step_values_fp.reset(std::fopen(values.string().c_str(), "w"));
        ASSERT_TRUE(zorva::read_sed_hyd_locations(*s));
        // Closing the file flushes the buffered echo to disk; without that the comparison below
        // could read an incomplete file.
        s->channel.step_values_fp.reset();
        EXPECT_EQ(s->transport.nsed_locations, routing ? 2 : 0);
        // The echo is the count on its own line, then one line per location with link and node
        // each right-aligned in four characters and a blank between them.
        EXPECT_EQ(testing_support::read_file(values), routing ? "2\n   1    3\n   2    4\n" : "");
    }
}

}  // namespace
