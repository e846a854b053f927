// Positional form of the channel input file: its two variants, link lines,
// node lines by link type, computational node counts, and the refused counts.
#include <gtest/gtest.h>

#include "channel_input_support.h"

namespace {

using channel_testing::channel_read;
using zorva::err_rec;

// Short variant (the fifth line begins with two integers): four links of
// types 1, 1, 12 and 30.
const std::string four_links =
    "10.0\n30.0\n4\n3\n"
    "3 1 1 2 0 4\n"
    "2 1 0 0 0 1\n"
    "3 12 0 0 0 4\n"
    "4 30 3 1 2 3 0\n"
    "1 2\n0.05 2.0 1.0 1.5 9.0\n0.05 2.0 1.0 1.5 8.0\n"
    "2 2\n0.5 1.0 1.0 1.0 12.0\n0.7 1.0 1.0 1.0 11.0\n"
    "3 2\n0.03 1.0 1.0 1.0 9.0 0.1 0.2\n0.03 1.0 1.0 1.0 8.0 0.3 0.4\n"
    "4 3\n0.02 1.0 1.0 1.0 0.5 7.0\n0.02 1.0 1.0 1.0 0.5 6.0\n0.02 1.0 1.0 1.0 0.5 5.0\n";

TEST(ChannelPositional, ShortVariantLinksAndNodeLines) {
    channel_read r;
    r.s->channel.stream_loss = 1;
    r.s->run.options.k_river = 5.0;
    r.s->run.options.m_river = 6.0;
    r.run(four_links);
    ASSERT_EQ(err_rec.fatal, 0) << r.out;
    const zorva::model_state& s = *r.s;
    EXPECT_EQ(r.result, 0);
    EXPECT_DOUBLE_EQ(s.channel.chan_alpha, 1.0);
    EXPECT_DOUBLE_EQ(s.channel.chan_theta, 1.0);
    EXPECT_DOUBLE_EQ(s.channel.chan_time_step, 30.0);
    EXPECT_DOUBLE_EQ(s.channel.link_dx[3], 10.0);
    // Link line 3 1 1 2 0 4: type 1, one upstream link (2), downstream link 4.
    EXPECT_EQ(s.channel.link_type[1], 1);
    EXPECT_EQ(s.channel.nuslinks[1], 1);
    EXPECT_EQ(s.channel.uslinks[1][1], 2);
    EXPECT_EQ(s.channel.dslink[1], 4);
    EXPECT_EQ(s.channel.uslinks[4][3], 3);
    const int nx1[] = {0, 1, 1, 1, 3};  // the last link keeps all its nodes
    for (int l = 1; l <= 4; ++l) EXPECT_EQ(s.channel.nx1[l], nx1[l]) << l;
    EXPECT_DOUBLE_EQ(s.channel.inv_mannings_n[1], 20.0);
    EXPECT_DOUBLE_EQ(s.channel.inv_mannings_n[2], 1.0 / 0.7);  // from the last node line
    EXPECT_DOUBLE_EQ(s.channel.Krb[1][1], 5.0);
    EXPECT_DOUBLE_EQ(s.channel.Krb[2][3], 0.3);
    EXPECT_DOUBLE_EQ(s.channel.Mrb[2][3], 0.4);
    EXPECT_DOUBLE_EQ(s.channel.max_eros[2][4], 0.5);
    EXPECT_DOUBLE_EQ(s.channel.bel[1][1], 9.0);  // not averaged
    EXPECT_DOUBLE_EQ(s.channel.yp[1][1], 0.0);
    EXPECT_EQ(s.transport.chan_sed_routing, 1);  // an erodible link
    EXPECT_EQ(s.channel.dslink_og[1], 4);
}

TEST(ChannelPositional, RefusedCounts) {
    struct bad_case {
        std::string from, to;
        const char* message;
    };
    const bad_case cases[] = {
        {"4 30 3 1 2 3 0", "4 30 4 1 2 3 0",
         "Error: link line 4 of the channel input file chan.dat gives 4 upstream links; at most 3 are allowed.\n"},
        {"3 1 1 2 0 4", "3 1 1 7 0 4", "link line 1 of the channel input file chan.dat names upstream link 7"},
        {"3 12 0 0 0 4", "3 12 0 0 0 5", "names downstream link 5, outside 0..4"},
        {"4 3\n", "4 4\n", "Error: link 4 of the channel input file chan.dat has 4 nodes, outside 0..3 (MAXNODES).\n"},
        {"4\n3\n", "4\n1000000000\n", "their 5000000005 node table entries are more than can be numbered"},
        {"3 12 0 0 0 4", "3 8 0 0 0 4",
         "Error: link line 3 of the channel input file chan.dat has link code 8, which the positional form cannot "
         "route"},
    };
    for (const bad_case& c : cases) {
        std::string text = four_links;
        text.replace(text.find(c.from), c.from.size(), c.to);
        channel_read r;
        r.run(text);
        EXPECT_EQ(err_rec.fatal, 1) << c.to;
        EXPECT_TRUE(r.said(c.message)) << c.to << r.out;
    }
}

}  // namespace
