// Channel-network lakes: the cells a lake covers at its initial surface, its
// volume and area, search points over two lines, lake seepage cells for the
// groundwater solver, cards of two lakes, and refused search points.
#include <gtest/gtest.h>

#include <string>

#include "channel_network_support.h"
#include "model/input/channel_lakes.h"
#include "model_test_support.h"

namespace {

using model_testing::open_text;
using testing_support::console_of;
using zorva::err_rec;

// Two links in a 4 x 3 grid of 10 m cells; cell c lies at elevation 9 + c / 100,
// except cells 1 and 2, at 0.0005 m and 0.002 m below the first lake's surface.
std::unique_ptr<zorva::model_state> lake_state(int nlakes) {
    auto s = channel_testing::network_state(2, 3, 4, 3);
    soil_testing::make(*s, {&s->grid.elevation});
    soil_testing::make_int(*s, {&s->groundwater.gw_boundary});
    // Cells 3 to 12 end up at 9.03 to 9.12 m. Cells 1 and 2 get their near-surface values after
    // this loop, which would otherwise overwrite them.
    for (int c = 1; c <= s->grid.ncells; ++c) s->grid.elevation[c] = 9.0 + c / 100.0;
    // The two offsets lie on either side of the depth at which a cell counts as covered: the first
    // test expects 0.0005 m to stay dry and 0.002 m to be flooded.
    s->grid.elevation[1] = 10.0 - 0.0005;
    s->grid.elevation[2] = 10.0 - 0.002;
    s->channel.nlakes = nlakes;
    s->channel.lakes_on = 1;
    s->run.options.channel_input = "chan.txt";
    return s;
}

// NUMPTS announces 12 row and column pairs, ten on the first line and two on the next, so the
// reader has to carry on across a line break to collect them all.
const char* one_lake =
    "zorva_chan\nLINKS 2\nLINK 1\nTRAPEZOID\nLINK 2\nLAKE\nMINWSE 9.5\nINITWSE 10.0\nMAXWSE 12\nMLAKE 0.5\n"
    "NUMPTS 12\n1 1 1 2 1 3 2 1 2 2 2 3 3 1 3 2 3 3 4 1\n4 2 4 3\n";

TEST(ChannelLakes, LakeCoversCellsBelowItsInitialSurface) {
    testing_support::TempDir dir;
    // The same file is read with the groundwater solver off and on. The lake results must be
    // identical, and just the boundary codes of the covered cells may differ.
    for (int gw : {0, 1}) {
        auto s = lake_state(1);
        s->groundwater.gw_simulation = gw;
        auto fp = open_text(dir, "chan.txt", one_lake);
        std::string out = console_of([&] {
            // The limits passed here match the file, with 12 search points and an MLAKE card
            // present. The refusal tests pass smaller limits and expect the same cards to fail.
            EXPECT_TRUE(zorva::read_chan_lakes(*s, fp.get(), {12, true}));
        });
        EXPECT_EQ(err_rec.fatal, 0);
        EXPECT_EQ(s->channel.nlakes, 1);
        // link_lake is indexed by link and holds the lake's number, with 0 for a link that carries
        // no lake.
        EXPECT_EQ(s->channel.link_lake[2], 1);
        EXPECT_EQ(s->channel.link_lake[1], 0);
        EXPECT_EQ(s->channel.lake_search_npts[1], 12);
        // The indexes are lake, then 1 for the row or 2 for the column, then the point. Point 11
        // is the pair 4 2 and point 12 the pair 4 3.
        EXPECT_EQ(s->channel.lake_search[1][1][11], 4);  // pair 11 from the second line
        EXPECT_EQ(s->channel.lake_search[1][2][12], 3);
        // Cell 1 lies 0.0005 m below the surface and stays dry; cells 2..12 are covered.
        EXPECT_EQ(s->channel.lake_cell[1], 0);
        EXPECT_EQ(s->channel.lake_ncells[1], 11);
        // Each covered cell adds its depth times 100 m2. Cell 2 gives 0.2 m3 and cells 3 to 12
        // give 925 m3 together, so the lake should hold 925.2 m3.
        double volume = 0.002 * 100.0;
        for (int c = 3; c <= 12; ++c) volume += (1.0 - c / 100.0) * 100.0;
        EXPECT_NEAR(s->channel.lake_volume[1], volume, 1e-9);
        EXPECT_DOUBLE_EQ(s->channel.lake_volume_old[1], s->channel.lake_volume[1]);
        // Eleven covered cells of 100 m2 each; the dry cell 1 adds nothing.
        EXPECT_DOUBLE_EQ(s->channel.lake_area[1], 1100.0);
        EXPECT_DOUBLE_EQ(s->channel.lake_elev[1], 10.0);
        EXPECT_DOUBLE_EQ(s->channel.lake_minwse[1], 9.5);
        EXPECT_DOUBLE_EQ(s->channel.lake_maxwse[1], 12.0);
        // A covered cell becomes boundary code 7 when groundwater is simulated. The dry cell 1
        // keeps code 0 in both passes.
        EXPECT_EQ(s->groundwater.gw_boundary[2], gw ? 7 : 0);
        EXPECT_EQ(s->groundwater.gw_boundary[1], 0);
        EXPECT_NE(out.find("Initial Water Surface Elevation Lake #1: 10.00\n"), std::string::npos) << out;
        EXPECT_NE(out.find("number of coords for lake #1's search order: 12\n"), std::string::npos);
        EXPECT_NE(out.find("Simulating Lake Losses for Lake #1, Bed Thickness: 0.5 m\n"), std::string::npos);
    }
}

TEST(ChannelLakes, CardsAfterTheSecondLakeBelongToIt) {
    testing_support::TempDir dir;
    auto s = lake_state(2);
    // After the second LAKE card the file goes back to LINK 1 before INITWSE 11. That value must
    // still reach lake 2, because lake cards follow the latest LAKE card and not the latest LINK
    // card.
    auto fp = open_text(dir, "chan.txt",
                        "zorva_chan\nLINK 1\nLAKE\nINITWSE 9.5\nNUMPTS 1\n4 3\nLINK 2\nLAKE\nLINK 1\n"
                        "INITWSE 11\nNUMPTS 10\n1 1 1 2 1 3 2 1 2 2 2 3 3 1 3 2 3 3 4 1\nMAXWSE 13\n");
    console_of([&] { EXPECT_TRUE(zorva::read_chan_lakes(*s, fp.get(), {10, false})); });
    // Lakes are numbered in the order of their LAKE cards, which here happens to agree with the
    // link numbers.
    EXPECT_EQ(s->channel.link_lake[1], 1);
    EXPECT_EQ(s->channel.link_lake[2], 2);
    EXPECT_DOUBLE_EQ(s->channel.lake_initwse[1], 9.5);
    EXPECT_DOUBLE_EQ(s->channel.lake_initwse[2], 11.0);
    EXPECT_DOUBLE_EQ(s->channel.lake_maxwse[2], 13.0);  // the card after ten pairs is still read
    EXPECT_EQ(s->channel.lake_ncells[1], 1);             // cell 12 at 9.12
    EXPECT_EQ(s->channel.lake_cell[12], 1);
    // The ten search points cover cells 1 to 10. With the surface at 11 m even cell 1 is about 1 m
    // deep, so none of them stays dry.
    EXPECT_EQ(s->channel.lake_ncells[2], 10);
    EXPECT_EQ(s->channel.lake_cell[1], 2);
}

TEST(ChannelLakes, SearchPointsOffTheGridOrOutsideTheWatershedAreRefused) {
    testing_support::TempDir dir;
    // The second list announces two points but holds one. The missing pair comes out as row 0,
    // column 0 and is refused like any other point off the grid.
    const std::pair<const char*, const char*> cases[] = {
        {"NUMPTS 2\n1 1 5 1\n",
         "search point 2 of lake 1 (row 5, column 1) in the channel input file chan.txt lies off the grid"},
        {"NUMPTS 2\n1 1\n", "search point 2 of lake 1 (row 0, column 0)"},
        {"NUMPTS 1\n2 2\n",
         "search point 1 of lake 1 (row 2, column 2) in the channel input file chan.txt lies outside the watershed"},
    };
    for (const auto& c : cases) {
        auto s = lake_state(1);
        // A cell number of 0 marks a grid position outside the watershed. It is set in each case,
        // but just the third list names row 2, column 2.
        s->grid.cell_number[2][2] = 0;
        auto fp = open_text(dir, "chan.txt", std::string("zorva_chan\nLINK 2\nLAKE\nINITWSE 10\n") + c.first);
        const std::string out =
            console_of([&] { EXPECT_FALSE(zorva::read_chan_lakes(*s, fp.get(), {2, false})); });
        EXPECT_EQ(err_rec.fatal, 1) << c.first;
        EXPECT_NE(out.find(c.second), std::string::npos) << out;
    }
}

TEST(ChannelLakes, CardsOutsideTheCountedRangeAreRefused) {
    testing_support::TempDir dir;
    const std::pair<const char*, const char*> cases[] = {
        {"LINK 3\nLAKE\n",
         "the LINK card on line 2 of the channel input file chan.txt names a link outside 1..LINKS (3)"},
        {"LINK 1\nLAKE\nLINK 2\nLAKE\n", "the LAKE card on line 5 of the channel input file chan.txt was not seen"},
        {"LINK 1\nLAKE\nNUMPTS 3\n", "the NUMPTS card on line 4"},
        {"LINK 1\nLAKE\nMLAKE 1\n", "the MLAKE card on line 4"},
    };
    for (const auto& c : cases) {
        // The state is sized for one lake, which is why a second LAKE card is refused.
        auto s = lake_state(1);
        auto fp = open_text(dir, "chan.txt", std::string("zorva_chan\n") + c.first);
        const std::string out =
            console_of([&] { EXPECT_FALSE(zorva::read_chan_lakes(*s, fp.get(), {2, false})); });
        EXPECT_EQ(err_rec.fatal, 1) << c.first;
        EXPECT_NE(out.find(c.second), std::string::npos) << out;
    }
}

}  // namespace
