// Channel and lake constituent set-up: coefficients and initial
// concentrations of dry and wet nodes, point inputs at their flat index, lake
// masses and totals, a missing point-input file or none named, and the
// refusals of an unwritable output file and of bad point inputs.
#include <gtest/gtest.h>

#include <string>

#include "channel_network_support.h"
#include "model/input/channel_constituents.h"
#include "model_test_support.h"

namespace {

using testing_support::console_of;
using zorva::err_rec;

// Two constituents; link 1 a channel of 4 given nodes, link 2 likewise, link 3
// a lake of 1,000 m3 and link 4 a structure.
std::unique_ptr<zorva::model_state> constituent_state(const testing_support::TempDir& dir,
                                                      const std::string& point_inputs) {
    // Several expected values in the tests follow from the settings made here, so changing one of
    // them means working those values out again.
    auto s = channel_testing::network_state(4, 4);
    s->transport.chan_con_on = 1;
    s->transport.nconstituents = 2;
    // Constituents are numbered from 1, so growing to 2 covers them both; the first test checks
    // through bad_index that nothing outside that range was touched.
    s->transport.global_mass_init_run.grow(2);
    s->run.options.transport.init_chan_conc = 5.0;
    // Given per day and stored per second: 8.64 / 86400 = 1e-4, the decay coefficient the tests
    // expect.
    s->run.options.transport.chan_decay_coef = 8.64;
    s->run.options.transport.chan_disp_coef = 0.3;
    s->channel.link_type[3] = 4;
    s->channel.link_type[4] = 40;
    s->channel.lakes_on = 1;
    s->channel.nlakes = 1;
    // The link type alone does not say which lake a link belongs to; this entry ties link 3 to
    // lake 1, whose volume is set below.
    s->channel.link_lake[3] = 1;
    zorva::alloc_1d_double(2, s->channel.lake_volume);
    // At the initial concentration of 5.0 this volume gives a lake mass of 5000, which the run
    // totals hold divided by 1000, as 5.0.
    s->channel.lake_volume[1] = 1000.0;
    s->channel.area = zorva::alloc_2d_double(s->channel.node_dim, s->channel.link_dim, false);
    s->transport.chan_con_out_path = dir.file("con_output").string();
    // Empty text still names a file, but one that is not written, so the state has a missing input
    // file. A test that wants no file named has to clear the path itself.
    s->run.options.transport.chan_con_input =
        point_inputs.empty() ? dir.file("none.txt").string() : dir.write("points.txt", point_inputs).string();
    return s;
}

TEST(ChannelConstituents, NodesLakesAndPointInputs) {
    testing_support::TempDir dir;
    // Each input reads node, link, discharge and one concentration per constituent. The first
    // takes 3, 2, 0.5, 7 and 8, and the rest of its line is dropped. The second is spread over
    // three lines: node 1, link 1, discharge 0.25, concentrations 1 and 2.
    auto s = constituent_state(dir, "2\n3 2 0.5 7 8 9 extra words\n1 1\n0.25 1\n2\n");
    ASSERT_TRUE(zorva::alloc_channel_contaminants(*s));
    EXPECT_EQ(s->transport.chan_con_active, 1);
    // Concentrations use a flat index, link * node_dim + node, here node 3 of link 2. Discharges
    // are indexed by [node][link] instead, so the same input is looked up in two ways.
    const int f = s->channel.node_dim * 2 + 3;
    EXPECT_DOUBLE_EQ(s->transport.chan_point_Q[3][2], 0.5);
    EXPECT_DOUBLE_EQ(s->transport.chan_point_conc[1][f], 7.0);
    EXPECT_DOUBLE_EQ(s->transport.chan_point_conc[2][f], 8.0);
    EXPECT_DOUBLE_EQ(s->transport.chan_point_Q[1][1], 0.25);  // the next input starts after the skipped words
    EXPECT_DOUBLE_EQ(s->transport.chan_point_conc[2][s->channel.node_dim + 1], 2.0);
    for (int c = 1; c <= 2; ++c) {
        EXPECT_DOUBLE_EQ(s->transport.lake_mass[c][1], 5000.0);
        EXPECT_DOUBLE_EQ(s->transport.lake_mass_init_run[c], 5.0);
        // The global total equals the lake's share alone, because the channel nodes have no area
        // yet and add nothing.
        EXPECT_DOUBLE_EQ(s->transport.global_mass_init_run[c], 5.0);
        EXPECT_DOUBLE_EQ(s->transport.lake_decay_coef[c][1], 1e-4);
        EXPECT_DOUBLE_EQ(s->transport.chan_decay_coef[c][s->channel.node_dim + 2], 1e-4);
        EXPECT_DOUBLE_EQ(s->transport.chan_disp_coef[c][s->channel.node_dim + 2], 0.3);
        EXPECT_DOUBLE_EQ(s->transport.chan_decay_coef[c][s->channel.node_dim * 4 + 1], 0.0);  // structure link
    }
    // The flag would reveal an access outside the two entries grown in the set-up, which the value
    // checks above could miss.
    EXPECT_FALSE(s->transport.global_mass_init_run.bad_index());
    EXPECT_TRUE(dir.exists("con_output"));
    // Concentrations follow the node areas once they exist: dry nodes stay at 0.
    EXPECT_DOUBLE_EQ(s->transport.chan_node_conc[1][s->channel.node_dim + 1], 0.0);
    // Only node 1 of link 1 is given an area, so node 2 of the same link serves as the dry node to
    // compare with.
    s->channel.area[1][1] = 2.0;
    // The concentrations are set by a separate call that can run again after allocation, once the
    // areas are known.
    zorva::set_initial_channel_concentrations(*s);
    EXPECT_DOUBLE_EQ(s->transport.chan_node_conc[1][s->channel.node_dim + 1], 5.0);
    EXPECT_DOUBLE_EQ(s->transport.chan_node_conc[2][s->channel.node_dim + 1], 5.0);
    EXPECT_DOUBLE_EQ(s->transport.chan_node_conc[1][s->channel.node_dim + 2], 0.0);
}

TEST(ChannelConstituents, LakeOfSeveralLinksStartsOnce) {
    // Links 2 and 3 both belong to lake 1: its start mass counts once in the totals.
    testing_support::TempDir dir;
    auto s = constituent_state(dir, "");
    // Link 2 joins link 3 in lake 1. Adding the start mass once per link would give totals of 10.0
    // instead of 5.0.
    s->channel.link_type[2] = 4;
    s->channel.link_lake[2] = 1;
    ASSERT_TRUE(zorva::alloc_channel_contaminants(*s));
    for (int c = 1; c <= 2; ++c) {
        EXPECT_DOUBLE_EQ(s->transport.lake_mass[c][1], 5000.0);
        EXPECT_DOUBLE_EQ(s->transport.lake_mass_init_run[c], 5.0);
        EXPECT_DOUBLE_EQ(s->transport.global_mass_init_run[c], 5.0);
    }
}

TEST(ChannelConstituents, MissingPointFileMeansNoPointInputsAndNoCardSaysNothing) {
    testing_support::TempDir dir;
    auto s = constituent_state(dir, "");
    // The inner expectation checks the return value while the console is captured: a missing file
    // is reported, yet the set-up still succeeds.
    std::string out = console_of([&] { EXPECT_TRUE(zorva::alloc_channel_contaminants(*s)); });
    EXPECT_NE(out.find("Can't open " + dir.file("none.txt").string() +
                       " to read channel contaminant file \nThere will be no point inputs to the channel file \n"),
              std::string::npos)
        << out;
    EXPECT_EQ(err_rec.fatal, 0);
    // Without a CHAN_CON_INPUT card there is no file to look for.
    s = constituent_state(dir, "");
    // An empty path differs from a path that cannot be opened: it means no point inputs were asked
    // for, so neither part of the notice may appear.
    s->run.options.transport.chan_con_input.clear();
    out = console_of([&] { EXPECT_TRUE(zorva::alloc_channel_contaminants(*s)); });
    EXPECT_EQ(out.find("channel contaminant file"), std::string::npos) << out;
    EXPECT_EQ(out.find("no point inputs"), std::string::npos) << out;
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(s->transport.chan_con_active, 1);
}

TEST(ChannelConstituents, RefusedFiles) {
    testing_support::TempDir dir;
    // With two constituents on four links, the cases are in turn: link 5, node 4, a second input
    // that is missing, one concentration too few, a discharge that is not a number, and a file
    // with no count.
    const std::pair<const char*, const char*> cases[] = {
        {"1\n3 5 0.5 1 2\n", "point input 1 of the channel contaminant file"},
        {"1\n4 1 0.5 1 2\n", "names node 4 of link 1, outside the channel network"},
        {"2\n3 2 0.5 1 2\n", "ends before a point input's node, link and discharge"},
        {"1\n3 2 0.5 1\n", "ends before a point input's concentrations"},
        {"1\n3 2 q 1 2\n", "a point input's node, link and discharge in file"},
        {" \n", "ends before the point-input count"},
    };
    for (const auto& c : cases) {
        auto s = constituent_state(dir, c.first);
        // The dimension is one more than the highest node number, so node 4 in the second case is
        // the first one out of range.
        s->channel.node_dim = 4;  // nodes 1..3
        const std::string out = console_of([&] { EXPECT_FALSE(zorva::alloc_channel_contaminants(*s)); });
        EXPECT_EQ(err_rec.fatal, 1) << c.first;
        EXPECT_NE(out.find(c.second), std::string::npos) << out;
    }
    // A count of 0 is a valid point-input file, which leaves the output path as the only thing
    // that can fail.
    auto s = constituent_state(dir, "0\n");
    // The folder is not created, so the output file cannot be opened for writing.
    s->transport.chan_con_out_path = (dir.path() / "no_folder" / "con_output").string();
    const std::string out = console_of([&] { EXPECT_FALSE(zorva::alloc_channel_contaminants(*s)); });
    EXPECT_NE(out.find("to write channel contam data \n"), std::string::npos) << out;
}

}  // namespace
