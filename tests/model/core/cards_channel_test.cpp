// Project cards of the channel network, channel method and options, the
// print-only channel cards and the pipe network, read through the reader.
#include <gtest/gtest.h>

#include "section_cards_support.h"

namespace {

using namespace section_cards;
using po = zorva::project_options;
using zorva::err_rec;

TEST(ChannelCards, NameCards) {
    // Each row pairs a card with the option field that receives its name and, where there is one,
    // the flag that records that the card was given; nullptr marks a card without a flag.
    check_name_cards({
        {"CHANNEL_INPUT", &po::channel_input, nullptr},
        {"STREAM_CELL", &po::stream_cell, nullptr},
        {"LINKS", &po::links, nullptr},
        {"NODES", &po::nodes, nullptr},
        {"SECTION_TABLE", &po::section_table, nullptr},
        {"DIS_PROFILE", &po::dis_profile, nullptr},
        {"WAT_SURF_PROFILE", &po::wat_surf_profile, nullptr},
        {"DIS_PROFILE_OUT", &po::dis_profile_out, nullptr},
        {"WAT_SURF_PROFILE_OUT", &po::wat_surf_profile_out, nullptr},
        {"WRITE_CHAN_HOTSTART", &po::write_chan_hotstart, &po::write_chan_hotstart_given},
        {"READ_CHAN_HOTSTART", &po::read_chan_hotstart, &po::read_chan_hotstart_given},
        {"STORM_SEWER", &po::storm_sewer, &po::storm_sewer_given},
        {"GRID_PIPE", &po::grid_pipe, nullptr},
        {"PIPE_HEAD", &po::pipe_head, &po::pipe_head_given},
        {"PIPE_TILE", &po::pipe_tile, &po::pipe_tile_given},
        {"PIPE_FLOW", &po::pipe_flow, &po::pipe_flow_given},
    });
}

TEST(ChannelCards, RealCards) {
    check_real_cards({
        {"MAX_COURANT_NUMBER", &po::max_courant_number, 0.2, nullptr},
        {"BOUND_DEPTH", &po::bound_depth, 0.0, nullptr},
        {"K_RIVER", &po::k_river, 0.0, nullptr},
        {"M_RIVER", &po::m_river, 1.0, nullptr},
        {"M_LAKE", &po::m_lake, 10.0, nullptr},
        {"FIRST_ORDER_CHAN_Q", &po::first_order_chan_q, 0.0, nullptr},
    });
    // M_LAKE with its own value must leave m_lake_mode at 0, a field the table above does not look
    // at.
    auto r = read_cards("M_LAKE 4.5\n");
    EXPECT_EQ(r->opt.m_lake_mode, 0);
}

TEST(ChannelCards, SwitchCards) {
    check_switch_cards({
        {"OVERBANK_FLOW", &po::overbank_flow},
        {"NON_ORTHO_CHANNELS", &po::non_ortho_channels},
        {"HEAD_BOUND", &po::head_bound},
        {"EXPLIC_BACKWATER", &po::explic_backwater},
        {"EXPLIC_HOTSTART", &po::explic_hotstart},
        {"STREAM_LOSS", &po::stream_loss},
    });
}

// The channel method cards write one number into one field, so a later card replaces an earlier
// one: CHAN_EXPLIC followed by CHAN_DRAIN ends as 2. DIFFUSIVE_WAVE is a second name for method 3,
// and the last row shows that lower-case card names are accepted. With no card the method stays 0.
TEST(ChannelCards, ChannelMethodLastCardWins) {
    const struct {
        const char* lines;
        int method;
    } cases[] = {
        {"", 0},
        {"CHAN_PREISS\n", 1},
        {"CHAN_DRAIN\n", 2},
        {"CHAN_EXPLIC\n", 3},
        {"DIFFUSIVE_WAVE\n", 3},
        {"CHAN_MESH\n", 4},
        {"CHAN_BACKWATER\n", 5},
        {"CHAN_EXPLIC\nCHAN_DRAIN\n", 2},
        {"chan_drain\ndiffusive_wave\n", 3},
    };
    // The row's card text is printed on failure, since several rows share a method number.
    for (const auto& c : cases) EXPECT_EQ(read_cards(c.lines)->run.channel_method, c.method) << c.lines;
}

// The rows also fix how values are read and shown: a missing value prints as zero, "12abc" is read
// as 12, and 1e-3 comes out as 0.001000 because real values print with six decimals.
TEST(ChannelCards, PrintOnlyCardsChangeNothing) {
    const struct {
        const char* line;
        const char* printed;
    } cases[] = {
        {"ALPHA 0.3\n", "Alpha = 0.300000\n"},
        {"BETA 1.5\n", "Beta = 1.500000\n"},
        {"THETA\n", "Theta = 0.000000\n"},
        {"CHANNEL_GRIDSIZE 30\n", "Channel grid size = 30.000000\n"},
        {"CHANNEL_DELTAT 60\n", "Channel time step = 60\n"},
        {"DRAIN_TIME 12abc\n", "Drainage time = 12\n"},
        {"Q_MIN 1e-3\n", "Minimum channel flow = 0.001000\n"},
        {"N_LINKS 7\n", "Number of links = 7\n"},
        {"MAX_NODES 40\n", "Number of nodes = 40\n"},
    };
    // The records left by a project without cards serve as the baseline for the comparisons in the
    // loop.
    auto none = read_cards("");
    for (const auto& c : cases) {
        auto r = read_cards(c.line);
        EXPECT_EQ(r->out, c.printed);
        EXPECT_EQ(err_rec.fatal, 0);
        // the cards store nothing: the records equal a header-only file's
        EXPECT_EQ(r->opt.max_courant_number, none->opt.max_courant_number);
        // CHANNEL_GRIDSIZE must not reach the grid size of the run, and no printed card may select
        // a channel method.
        EXPECT_EQ(r->run.channel_method, 0);
        EXPECT_EQ(r->run.gridsize, 0.0);
    }
    // printed whatever the quiet options
    auto quiet = read_cards("QUIET\nSUPER_QUIET\nALPHA 2\n");
    // Comparing the whole output shows both that ALPHA is printed under QUIET and SUPER_QUIET and
    // that those two cards print nothing themselves.
    EXPECT_EQ(quiet->out, "Alpha = 2.000000\n");
}

TEST(ChannelCards, IgnoredCardsReadNothingAndWarnNot) {
    // The ignored cards come with surplus numbers, a word, file names and no value at all, so none
    // of these forms may upset the reader. ROWS follows as a probe: its 4 arrives only if reading
    // went on past them.
    auto r = read_cards("LAKE 1 2 3\nLAKE_ELEV x\nLAKES_MASK m.map\nLAKES_ELEVATION e.map\nFLINE\nROWS 4\n");
    EXPECT_EQ(r->out, "");
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(r->run.rows, 4);
}

TEST(ChannelCards, OverlongValuesAreRefused) {
    // A sample of three: a name card without a flag, a hotstart card with one, and one from the
    // pipe network.
    for (const char* card : {"CHANNEL_INPUT", "READ_CHAN_HOTSTART", "PIPE_FLOW"}) check_long_name_refused(card);
}

}  // namespace
