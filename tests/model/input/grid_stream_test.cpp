// Grid-stream file: stream cells and their entries, the header that switches
// the file off, refused counts and indexes, and the grid-stream work arrays.
#include <gtest/gtest.h>

#include "channel_input_support.h"
#include "model/input/grid_stream.h"

namespace {

using channel_testing::channel_read;
using zorva::err_rec;

// Runs the grid-stream reader once during construction and keeps the resulting state and console
// output for the checks. The directory is declared before the state, so the state and its open
// file are destroyed first.
struct gst_read {
    testing_support::TempDir dir;
    std::unique_ptr<zorva::model_state> s = soil_testing::grid_state(3, 3);
    std::string out;

    explicit gst_read(const std::string& text) {
        s->channel.nlinks = 2;
        // Two links of at most four nodes allow 8 nodes in all, the bound quoted when NUMNODES is
        // refused.
        s->channel.max_nodes = 4;
        zorva::alloc_1d_int(2, s->channel.link_type);
        zorva::alloc_1d_int(2, s->channel.nx1);
        s->channel.link_type[1] = s->channel.link_type[2] = 1;
        // With nx1 at 3, node 4 lies within the array bound but beyond the last routed node. This
        // lets the refusal test tell those two errors apart.
        s->channel.nx1[1] = s->channel.nx1[2] = 3;  // four cross sections a link
        s->run.options.stream_cell = "net.gst";
        s->channel.stream_cell_fp = model_testing::open_text(dir, "net.gst", text);
        out = testing_support::console_of([&] { zorva::read_grid_stream_file(*s, s->channel.stream_cell_fp.get()); });
    }
    bool said(const std::string& text) const { return out.find(text) != std::string::npos; }
};

// The file mixes in a comment line and a lower-case linknode card, both of which the reader must
// accept. The entries of the first cell sum to 1: 0.5 + 0.25 + 0.25.
const std::string two_cells =
    "GRIDSTREAMFILE made by hand\nSTREAMCELLS 2\n# a comment\nCELLIJ 2 3\nNUMNODES 3\nLINKNODE 1 1 0.5\n"
    "LINKNODE 1 2 0.25\nlinknode 2 1 0.25\nCELLIJ 3 1\nNUMNODES 1\nLINKNODE 2 2 1.0\n";

TEST(GridStream, StreamCellsAndTheirEntries) {
    gst_read r(two_cells);
    // The checks below index arrays that the reader allocates, so the test stops here if reading
    // failed.
    ASSERT_EQ(err_rec.fatal, 0) << r.out;
    const zorva::model_state& s = *r.s;
    EXPECT_EQ(s.channel.nstream_cells, 2);
    // This is the larger of the two NUMNODES values, 3 and 1.
    EXPECT_EQ(s.channel.max_stream_cell_nodes, 3);
    EXPECT_EQ(s.channel.stream_cell_nnodes[1], 3);
    EXPECT_EQ(s.channel.stream_cell_nnodes[2], 1);
    // The first index is the stream cell in file order and the second its entry, so this is the
    // link of the lower-case card.
    EXPECT_EQ(s.channel.gst_link[1][3], 2);
    EXPECT_EQ(s.channel.gst_node[1][2], 2);
    EXPECT_DOUBLE_EQ(s.channel.gst_pct[1][2], 0.25);
    // Cells are numbered row by row: (2 - 1) x 3 + 3 = 6, and for the second stream cell (3 - 1) x
    // 3 + 1 = 7.
    EXPECT_EQ(s.channel.gst_gnum[1][1], 6);  // row 2, column 3 of a 3 x 3 grid
    EXPECT_EQ(s.channel.gst_gnum[2][1], 7);
    EXPECT_EQ(s.channel.gst_node[2][1], 2);
    EXPECT_TRUE(r.said("Finished reading non-orthogonal channel information from gst file.\n")) << r.out;
}

TEST(GridStream, LowerCaseHeaderLeavesTheFileUnused) {
    // The header word is case-sensitive although the LINKNODE card is not. The mismatch is no
    // error: the reader stores no stream cells, allocates no entry arrays and still reports that
    // it finished.
    gst_read r("gridstreamfile\nSTREAMCELLS 2\n");
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(r.s->channel.nstream_cells, 0);
    EXPECT_FALSE(r.s->channel.gst_link);
    EXPECT_TRUE(r.said("Finished reading")) << r.out;
}

TEST(GridStream, RefusedCountsAndIndexes) {
    struct bad_case {
        std::string text;
        const char* message;
    };
    const std::string head = "GRIDSTREAMFILE\nSTREAMCELLS 1\n";
    // The limits come from the fixture: 9 cells for a 3 x 3 grid and 2 x 4 = 8 nodes for the
    // network. Node 5 of link 1 is outside the network, while node 4 is inside it but past the
    // last routed node, and each has its own message.
    const bad_case cases[] = {
        {"GRIDSTREAMFILE\nCELLIJ 1 1\n",
         "The second card in the grid-stream file must be STREAMCELLS\nFile format error, program terminating.\n"
         "(net.gst, line 2)\n"},
        {"GRIDSTREAMFILE\nSTREAMCELLS 0\n",
         "The number of STREAMCELLS in the grid-stream (.gst) file\nmust be greater than 0.  File format error, "
         "program terminating\n(net.gst, line 2)\n"},
        {head + "CELLIJ 1 1\nNUMNODES 1\nCELLIJ 1 2\nNUMNODES 1\n", "NUMNODES 1 of stream cell 2 does not fit"},
        // Counts beyond what the grid and the network can hold, refused before anything is sized by them.
        {"GRIDSTREAMFILE\nSTREAMCELLS 10\n",
         "Error: STREAMCELLS 10 is more than the 9 cells of the grid (line 2 of the grid-stream file net.gst).\n"},
        {head + "CELLIJ 1 1\nNUMNODES 2147483647\nLINKNODE 1 1 1\n",
         "Error: NUMNODES 2147483647 of stream cell 1 is more than the 8 nodes the channel network can hold (2 "
         "link(s) of at most 4 nodes) (line 4 of the grid-stream file net.gst).\n"},
        {head + "CELLIJ 1 1\nNUMNODES 1\nLINKNODE 1 1 1\nCELLIJ 1 2\n",
         "there are more CELLIJ cards than STREAMCELLS 1"},
        {head + "LINKNODE 1 1 1\nCELLIJ 1 1\nNUMNODES 1\n", "a LINKNODE card stands before any CELLIJ card"},
        {head + "CELLIJ 1 1\nNUMNODES 1\nLINKNODE 1 1 0.5\nLINKNODE 1 2 0.5\n",
         "stream cell 1 has more LINKNODE cards than its NUMNODES 1"},
        {head + "CELLIJ 4 1\nNUMNODES 1\n", "CELLIJ 4 1 lies outside the grid of 3 rows and 3 columns"},
        {head + "CELLIJ 1 1\nNUMNODES 1\nLINKNODE 3 1 1\n", "LINKNODE link 3 node 1 lies outside the network"},
        {head + "CELLIJ 1 1\nNUMNODES 1\nLINKNODE 1 5 1\n", "LINKNODE link 1 node 5 lies outside the network"},
        {head + "CELLIJ 1 1\nNUMNODES 1\nLINKNODE 1 4 1\n",
         "LINKNODE link 1 node 4 lies beyond node 3, the last node that link 1 routes (line 5 of the grid-stream "
         "file net.gst)"},
    };
    for (const bad_case& c : cases) {
        // Every case builds a new state, so entries stored before one refusal cannot affect the
        // next case.
        gst_read r(c.text);
        EXPECT_EQ(err_rec.fatal, 1) << c.text;
        EXPECT_TRUE(r.said(c.message)) << c.text << r.out;
    }
}

TEST(GridStream, NodeSpacingCheckAndExchangeArrays) {
    gst_read r(two_cells);
    zorva::model_state& s = *r.s;
    s.channel.non_ortho_channels = 1;
    // These dimensions include the unused index 0. The test expects gst_Vp to take its five rows
    // from node_dim.
    s.channel.node_dim = 5;
    s.channel.link_dim = 3;
    // The fixture never allocates link_dx, so the arrays for the spacing check are set up here
    // before the call.
    zorva::alloc_1d_int(2, s.channel.link_type);
    zorva::alloc_1d_double(2, s.channel.link_dx);
    s.channel.link_type[1] = 40;  // a structure link needs no spacing
    s.channel.link_type[2] = 1;
    s.channel.link_dx[2] = 10.0;
    s.channel.stream_loss = 1;
    s.channel.lakes_on = 1;
    zorva::alloc_gst_arrays(s);
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(s.channel.gst_qriv.cols(), 3u);
    EXPECT_EQ(s.channel.gst_Vp.rows(), 5u);
    // Nine grid cells counted from 1 need ten entries.
    EXPECT_EQ(s.channel.lake_seepage_rate.extent(), 10u);

    // The first call accepted a spacing of 10 m. This one is almost zero and must be refused, with
    // the link named and the value printed to six decimals.
    s.channel.link_dx[2] = 0.00005;
    const std::string out = testing_support::console_of([&] { zorva::alloc_gst_arrays(s); });
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(out.find("\nYour channel node spacing is 0.000050 in link 2\n"
                       "You must specify a realistic value.  Program terminated.\n"),
              std::string::npos)
        << out;
}

TEST(GridStream, ReadByTheChannelReaderWithNonOrthogonalChannels) {
    channel_read r;
    // The flag and the open file must be in place before run, because the grid-stream file is read
    // as part of the channel input.
    r.s->channel.non_ortho_channels = 1;
    r.s->run.options.stream_cell = "net.gst";
    r.s->channel.stream_cell_fp = model_testing::open_text(r.dir, "net.gst", two_cells);
    r.run(channel_testing::two_link_network());
    ASSERT_EQ(err_rec.fatal, 0) << r.out;
    EXPECT_EQ(r.s->channel.nstream_cells, 2);
}

}  // namespace
