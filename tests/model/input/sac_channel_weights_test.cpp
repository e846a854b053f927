// Sacramento channel weights: grid-stream entries weighted by stream length
// and topographic index, the failures of a zero index or a missing parameter
// file, and channel cells on the grid normalised (a zero sum refused).
#include <gtest/gtest.h>

#include <string>

#include "channel_network_support.h"
#include "model/input/sac_channel_weights.h"
#include "model_test_support.h"

namespace {

using testing_support::console_of;
using zorva::err_rec;

// Two stream cells (cells 1 and 2) with one entry each on links 1 and 2 of
// node spacing 10 m and 30 m; topographic indices as given.
std::unique_ptr<zorva::model_state> stream_state(double index1, double index2) {
    auto s = channel_testing::network_state(2, 3, 2, 2);
    // Both flags are needed for the weights to succeed: one asks for the Sacramento method, the
    // other is cleared by a failure case below to show that the indices are required.
    s->run.options.sacramento_given = s->run.options.topo_index = 1;
    s->channel.chan_explic = s->channel.non_ortho_channels = 1;
    s->channel.link_dx[1] = 10.0;
    s->channel.link_dx[2] = 30.0;
    soil_testing::make(*s, {&s->soil.cell_topo_index});
    s->soil.cell_topo_index[1] = index1;
    s->soil.cell_topo_index[2] = index2;
    s->channel.nstream_cells = 2;
    zorva::alloc_1d_int(2, s->channel.stream_cell_nnodes);
    s->channel.gst_gnum = zorva::alloc_2d_int(2, 1);
    s->channel.gst_link = zorva::alloc_2d_int(2, 1);
    s->channel.gst_pct = zorva::alloc_2d_double(2, 1, false);
    s->channel.gst_sac_weight = zorva::alloc_2d_double(2, 1, false);
    // Stream cell c has a single entry that names grid cell c and link c and covers the whole
    // length of the node, 1.0. The two entries therefore differ only in spacing and index, which
    // keeps the expected weights easy to work out.
    for (int c = 1; c <= 2; ++c) {
        s->channel.stream_cell_nnodes[c] = 1;
        s->channel.gst_gnum[c][1] = c;
        s->channel.gst_link[c][1] = c;
        s->channel.gst_pct[c][1] = 1.0;
    }
    return s;
}

TEST(SacChannelWeights, EntriesShareLengthAndIndex) {
    auto s = stream_state(2.0, 6.0);
    const std::string out = console_of([&] { EXPECT_TRUE(zorva::check_sacramento_weights(*s)); });
    // The indices are normalised over the stream cells: 2 / (2 + 6) = 0.25 and 6 / 8 = 0.75.
    EXPECT_DOUBLE_EQ(s->channel.stream_cell_topo_index[1], 0.25);
    EXPECT_DOUBLE_EQ(s->channel.stream_cell_topo_index[2], 0.75);
    // A weight is length times index over the sum of these products: 10 * 0.25 = 2.5 and 30 * 0.75
    // = 22.5, together 25, so the weights are 0.1 and 0.9. They add up to the 1.000000 that is
    // printed.
    EXPECT_NEAR(s->channel.gst_sac_weight[1][1], 0.1, 1e-15);
    EXPECT_NEAR(s->channel.gst_sac_weight[2][1], 0.9, 1e-15);
    EXPECT_EQ(out, "Sac Weights: 1.000000\n");
}

TEST(SacChannelWeights, FailuresStopTheRun) {
    struct failure_case {
        const char* name;
        double index1;
        // This value is stored in run.options.topo_index, so 0 takes away the flag that
        // stream_state set.
        int pars_given;
        int entry_cell;
        const char* message;
    };
    // In the first case the second index is still 6, so the sum is positive and the failure comes
    // from the single zero weight. The last case changes the cell of one entry to 9 and keeps its
    // link at 1, and the message must name the entry, the cell and the link.
    const failure_case cases[] = {
        {"zero index", 0.0, 1, 1, "Problem, gst_sac_weight <=0.0\nProgram terminated\n"},
        {"no parameter file", 2.0, 0, 1, "Problem, gst_sac_weight <=0.0\n"},
        {"entry outside the watershed", 2.0, 1, 9, "grid-stream entry 1 of stream cell 1 names cell 9, link 1"},
    };
    for (const failure_case& c : cases) {
        auto s = stream_state(c.index1, 6.0);
        s->run.options.topo_index = c.pars_given;
        s->channel.gst_gnum[1][1] = c.entry_cell;
        const std::string out = console_of([&] { EXPECT_FALSE(zorva::check_sacramento_weights(*s)); });
        EXPECT_EQ(err_rec.fatal, 1) << c.name;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
    }
}

TEST(SacChannelWeights, ChannelCellsOnTheGrid) {
    // The second pass sets the other channel index to zero as well, so the two passes cover a
    // positive sum and a zero sum.
    for (const double first : {1.0, 0.0}) {
        auto s = stream_state(first, 3.0);
        // With this flag off the grid-stream entries are not used. The channel cells are those
        // marked in connect_index_a, and the soil indices themselves are rewritten.
        s->channel.non_ortho_channels = 0;
        s->grid.map_rows = s->grid.map_cols = 2;
        soil_testing::make_int(*s, {&s->channel.connect_index_a});
        s->channel.connect_index_a[1] = s->channel.connect_index_a[2] = 1;
        s->soil.cell_topo_index[4] = 5.0;  // not a channel cell
        if (first > 0.0) {
            EXPECT_TRUE(zorva::check_sacramento_weights(*s));
            // The sum covers the two channel cells: 1 / (1 + 3) = 0.25 and 3 / 4 = 0.75. Had cell
            // 4 been included, the sum would be 9 and both shares smaller.
            EXPECT_DOUBLE_EQ(s->soil.cell_topo_index[1], 0.25);
            EXPECT_DOUBLE_EQ(s->soil.cell_topo_index[2], 0.75);
            EXPECT_DOUBLE_EQ(s->soil.cell_topo_index[4], 5.0);
            continue;
        }
        // Cell 4 still holds 5, yet the run must stop, because the sum over the channel cells
        // alone is zero and could not serve as a divisor.
        s->soil.cell_topo_index[2] = 0.0;
        const std::string out = console_of([&] { EXPECT_FALSE(zorva::check_sacramento_weights(*s)); });
        EXPECT_NE(out.find("Problem, sum of the topographic indices in all channel-containing grids is <=0.0\n"),
                  std::string::npos)
            << out;
        EXPECT_EQ(err_rec.fatal, 1);
    }
}

}  // namespace
