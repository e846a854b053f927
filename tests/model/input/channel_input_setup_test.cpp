// Channel network set-up: the same network in card and positional form, the
// stop after a refused channel file, the requested sediment routing, the
// pipe-network outlets on channel nodes and the node cells.
#include <gtest/gtest.h>

#include "channel_input_support.h"
#include "model/input/channel_setup.h"
#include "model/input/later_setups.h"

namespace {

using zorva::err_rec;

// Two trapezoidal links, link 1 into link 2, in the positional form: the
// elevations are those of the card form's computational nodes, and the last
// link has one node fewer, since it keeps all of them.
const std::string positional_network =
    "1.0 1.0 0.7 30.0 60.0 0.0 0.0 2 3\n"
    "1 1 0 0 0 2\n"
    "2 1 1 1 0 0\n"
    "1 3\n0.05 2.0 1.0 1.5 9.5\n0.05 2.0 1.0 1.5 8.5\n0.05 2.0 1.0 1.5 8.0\n"
    "2 2\n0.04 3.0 1.0 1.5 7.5\n0.04 3.0 1.0 1.5 6.5\n";

struct set_up {
    testing_support::TempDir dir;
    std::unique_ptr<zorva::model_state> s = soil_testing::grid_state(2, 2);
    std::string out;

    void run(const std::string& channel_file) {
        s->channel.chan_explic = 1;
        s->run.options.channel_input = "chan.dat";
        s->channel.channel_input_fp = model_testing::open_text(dir, "chan.dat", channel_file);
        s->run.summary_fp = zorva::file_handle(std::fopen(dir.file("summary.txt").string().c_str(), "w"));
        out = testing_support::console_of([&] { zorva::setup_channel_network(*s); });
        s->run.summary_fp.reset();
    }
};

TEST(ChannelSetup, CardAndPositionalFormsGiveTheSameNetwork) {
    set_up card, positional;
    positional.s->channel.explic_hotstart = 1;  // the positional form's start comes from a water-surface profile
    card.run(channel_testing::two_link_network());
    positional.run(positional_network);
    ASSERT_EQ(err_rec.fatal, 0) << card.out << positional.out;
    const zorva::model_state& a = *card.s;
    const zorva::model_state& b = *positional.s;
    EXPECT_EQ(a.channel.nlinks, b.channel.nlinks);
    EXPECT_EQ(a.channel.node_dim, b.channel.node_dim);
    EXPECT_DOUBLE_EQ(a.channel.chan_theta, b.channel.chan_theta);
    for (int l = 1; l <= 2; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(a.channel.link_type[l], b.channel.link_type[l]);
        EXPECT_EQ(a.channel.nx1[l], b.channel.nx1[l]);
        EXPECT_EQ(a.channel.dslink[l], b.channel.dslink[l]);
        EXPECT_EQ(a.channel.nuslinks[l], b.channel.nuslinks[l]);
        EXPECT_EQ(a.channel.dslink_og[l], b.channel.dslink_og[l]);
        EXPECT_DOUBLE_EQ(a.channel.link_dx[l], b.channel.link_dx[l]);
        EXPECT_DOUBLE_EQ(a.channel.inv_mannings_n[l], b.channel.inv_mannings_n[l]);
        for (int n = 1; n <= a.channel.nx1[l]; ++n) {
            EXPECT_DOUBLE_EQ(a.channel.bel[n][l], b.channel.bel[n][l]) << n;
            EXPECT_DOUBLE_EQ(a.channel.bottom[n][l], b.channel.bottom[n][l]) << n;
            EXPECT_DOUBLE_EQ(a.channel.bankfull_dep[n][l], b.channel.bankfull_dep[n][l]) << n;
            EXPECT_DOUBLE_EQ(a.channel.sslope[n][l], b.channel.sslope[n][l]) << n;
        }
    }
    EXPECT_EQ(a.channel.uslinks[2][1], b.channel.uslinks[2][1]);
    EXPECT_EQ(a.channel.og_uslinks[2][1], b.channel.og_uslinks[2][1]);
    EXPECT_EQ(card.dir.read("summary.txt"), "reading channel input data from file chan.dat\n");
    EXPECT_EQ(positional.dir.read("summary.txt"), card.dir.read("summary.txt"));
    // The working arrays of the routing exist in both.
    EXPECT_EQ(b.channel.yp_max_flood.rows(), 4u);
    EXPECT_EQ(b.channel.con_vect.cols(), 3u);
    EXPECT_EQ(a.channel.topw.cols(), 3u);
}

// The positional form gives no initial water depths: without a water-surface
// profile its channels could not start, which the set-up says at once.
TEST(ChannelSetup, PositionalFormNeedsAWaterSurfaceProfile) {
    set_up p;
    p.run(positional_network);
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(p.out.find("Error: the channel input file chan.dat is in the positional form, which gives no initial "
                         "water depths: node 1 of link 1 would start with its water surface at 0.000, below its bed "
                         "at 9.500.\nGive the starting water surface of every node with the EXPLIC_HOTSTART card"),
              std::string::npos)
        << p.out;
}

// A network without junctions has no upstream links to list, which is no error.
TEST(ChannelSetup, NetworkWithoutJunctionsIsSetUpQuietly) {
    set_up p;
    p.run(channel_testing::globals(1, 3) + "CONNECT 1 0 0\n" + channel_testing::trapezoid_link(1, 0.05, 2.0, 10.0));
    EXPECT_EQ(err_rec.fatal, 0) << p.out;
    EXPECT_EQ(p.out.find("size 0"), std::string::npos) << p.out;
}

TEST(ChannelSetup, RefusedChannelFileEndsTheSetUp) {
    std::string text = channel_testing::two_link_network();
    text.replace(text.find("MANNINGS_N 0.040000"), 19, "MANNINGS_N 0.0");
    set_up p;
    p.run(text);
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_EQ(err_rec.code, 0);  // reported at once: nothing is pending
    EXPECT_FALSE(p.s->channel.yp_max_flood);
    EXPECT_FALSE(p.s->channel.chan_depth);
    EXPECT_FALSE(p.s->channel.con_vect);
}

TEST(ChannelSetup, WithoutExplicitRoutingNothingIsRead) {
    set_up p;
    p.s->channel.chan_explic = 0;
    zorva::setup_channel_network(*p.s);
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_FALSE(p.s->channel.con_vect);
    EXPECT_EQ(p.s->channel.nlinks, 0);
}

TEST(ChannelSetup, ReaderSwitchedSedimentRoutingGoesBackOff) {
    std::string text = positional_network;
    text.replace(text.find("2 1 1 1 0 0"), 11, "2 30 1 1 0 0");
    text.replace(text.find("0.04 3.0 1.0 1.5 7.5"), 20, "0.04 3.0 1.0 1.5 0.5 7.5");
    text.replace(text.find("0.04 3.0 1.0 1.5 6.5"), 20, "0.04 3.0 1.0 1.5 0.5 6.5");
    set_up p;
    p.s->channel.explic_hotstart = 1;
    p.run(text);
    ASSERT_EQ(err_rec.fatal, 0) << p.out;
    EXPECT_DOUBLE_EQ(p.s->channel.max_eros[1][2], 0.5);
    EXPECT_EQ(p.s->transport.chan_sed_routing, 0);
}

TEST(ChannelSetup, PipeOutletWithoutChannelNodeStops) {
    auto s = soil_testing::grid_state(1, 1);
    s->run.options.storm_sewer_given = 1;
    s->pipes.nsuperjunctions = 2;
    s->pipes.inlet_type = zorva::alloc_2d_int(1, 2);
    zorva::alloc_1d_int(2, s->pipes.sjunc_i);
    zorva::alloc_1d_int(2, s->pipes.sjunc_j);
    s->pipes.inlet_type[0][1] = 999;
    s->pipes.sjunc_i[1] = 3;
    s->pipes.sjunc_j[1] = 4;
    s->pipes.inlet_type[0][2] = 999;
    s->pipes.sjunc_i[2] = 3;  // link 3, node 0
    const std::string out = testing_support::console_of([&] { zorva::link_superlink_outlets(*s); });
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_EQ(s->channel.sjunc_outlet_link[1], 3);
    EXPECT_EQ(s->channel.sjunc_outlet_node[1], 4);
    EXPECT_EQ(out,
              "Superlink outlet channel node not found, at superjunction 2\n"
              "Check your superlink input file to insure that superlink outlets\n"
              "terminate on stream arcs.\n");
}

TEST(ChannelSetup, NodeCellsFromTheChannelCells) {
    auto s = soil_testing::grid_state(2, 2);
    zorva::alloc_1d_int(4, s->channel.connect_index_a);
    zorva::alloc_1d_int(4, s->channel.connect_index_b);
    s->channel.connect_index_a[3] = 2;  // cell 3 holds node 1 of link 2
    s->channel.connect_index_b[3] = 1;
    s->grid.cell_number[2][2] = 9;  // above ncells
    zorva::array2d<int> con_vect = zorva::alloc_2d_int(3, 3);
    const std::string out = testing_support::console_of([&] {
        zorva::cconnect(s->grid.ncells, 2, 2, s->grid.cell_number, s->channel.connect_index_a,
                        s->channel.connect_index_b, con_vect);
    });
    EXPECT_EQ(con_vect[1][2], 3);
    EXPECT_EQ(out, "Warning in cconnect, vect>GNUM\n");
}

}  // namespace

// A break-point link of V sections flowing into a lake link, read end to end:
// the break-point tables are built and the lake covers the cells below its surface.
// A breakpoint link flowing into a lake of one link.
std::string lake_network() {
    std::string text = channel_testing::globals(2, 3) + "CONNECT 1 2 0\nCONNECT 2 0 1 1\n" +
                       "LINK 1\nDX 10\nNODES 3\nBREAKPOINT\nMANNINGS_N 0.03\n";
    for (int n = 1; n <= 3; ++n) {
        text += "NODE " + std::to_string(n) + "\nELEV " + std::to_string(12 - n) + "\n";
        if (n != 2) text += "NPAIRS 3\nNUM_INTERP 10\nX1 0 1\nX1 1 0\nX1 2 1\n";
    }
    text += "LINK 2\nDX 10\nNODES 3\nLAKE\nMINWSE 9.5\nINITWSE 10.0\nMAXWSE 12\nNUMPTS 2\n1 1 1 2\n";
    for (int n = 1; n <= 3; ++n) text += "NODE " + std::to_string(n) + "\nELEV 9.0\n";
    return text;
}

void lake_grid(set_up& p) {
    soil_testing::make(*p.s, {&p.s->grid.elevation});
    for (int c = 1; c <= p.s->grid.ncells; ++c) p.s->grid.elevation[c] = 11.0;
    p.s->grid.elevation[1] = 9.0;
    p.s->channel.lakes_on = 1;
}

TEST(ChannelSetup, BreakpointLinkIntoALake) {
    set_up p;
    lake_grid(p);
    p.run(lake_network());
    ASSERT_EQ(err_rec.fatal, 0) << p.out;
    const zorva::model_state& s = *p.s;
    EXPECT_EQ(s.channel.nlakes, 1);
    EXPECT_EQ(s.channel.link_lake[2], 1);
    EXPECT_DOUBLE_EQ(s.channel.lake_initwse[1], 10.0);
    EXPECT_EQ(s.channel.lake_cell[1], 1);  // below the surface
    EXPECT_EQ(s.channel.lake_cell[2], 0);  // above it
    EXPECT_GT(s.channel.lake_volume[1], 0.0);
    ASSERT_GE(s.channel.nxsec_tables, 2);
    const int t = s.channel.table_num[1][1];
    ASSERT_GE(t, 1);
    EXPECT_EQ(s.channel.table_npts[t], 10);
    EXPECT_GT(s.channel.xarea[10][t], 0.0);  // the V holds water at its top row
}

// Overland constituents would flow into lakes that carry none without the
// channel constituents: the project is refused once its lakes are known,
// naming both cards.
TEST(ChannelSetup, OverlandConstituentsWithChannelLakesAreRefused) {
    set_up p;
    lake_grid(p);
    p.s->transport.ov_con_on = 1;
    p.run(lake_network());
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(p.out.find("card OV_CON_TRANS"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("card CHAN_CON_TRANS"), std::string::npos) << p.out;
    zorva::clear_error(err_rec);
}
