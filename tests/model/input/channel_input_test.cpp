// Channel input file, card form: card words, the header and global cards,
// the counting pass with its summary and checks, connectivity, node data,
// derived link values and the computational nodes.
#include <gtest/gtest.h>

#include "channel_input_support.h"
#include "model/core/memory_budget.h"
#include "model/input/channel_cards.h"

namespace {

using channel_testing::channel_read;
using channel_testing::globals;
using channel_testing::trapezoid_link;
using channel_testing::two_link_network;
using zorva::err_rec;

// `chan_keyword_id` takes the word off the front of the line and leaves the remainder for the
// card's own reader, separator included. A word must match as a whole: "LINK5" is not LINK, and
// "LINKS" is a card of its own. Unknown words are removed as well, which is why their remainder is
// empty.
TEST(ChannelCards, KeywordIdTakesWholeWordsInAnyCase) {
    struct card_case {
        const char* line;
        zorva::chan_card_code code;
        const char* rest;
    };
    // "gw_bed_conductivity" is a second name for the K_RIVER card and gives the same code. A line
    // of blanks gives card_other with nothing left.
    const card_case cases[] = {
        {"LINK 5", zorva::card_link, " 5"},
        {"  Mannings_N\t0.03", zorva::card_mannings_n, "\t0.03"},
        {"gw_bed_conductivity 2", zorva::card_k_river, " 2"},
        {"LINK5", zorva::card_other, ""},
        {"LINKS", zorva::card_links, ""},
        {"node 2, 3", zorva::card_node, " 2, 3"},
        {" \t ", zorva::card_other, ""},
        {"NUM_OUTLETS", zorva::card_num_outlets, ""},
    };
    for (const card_case& c : cases) {
        // The function edits its argument, so it works on a copy of the table's text.
        std::string line = c.line;
        EXPECT_EQ(zorva::chan_keyword_id(line), c.code) << c.line;
        EXPECT_EQ(line, c.rest) << c.line;
    }
}

TEST(ChannelInput, HeaderWordSelectsTheCardForm) {
    // A first word that begins with zorva_chan, in any case, selects the card form; what follows
    // it is ignored.
    for (const char* header : {"ZORVA_CHAN", "zorva_chan_file extra"}) {
        channel_read r;
        // The 11 characters cut off are "zorva_chan" and its newline, so the new header replaces
        // the old one and the rest of the network is unchanged.
        r.run(std::string(header) + "\n" + two_link_network().substr(11));
        EXPECT_EQ(err_rec.fatal, 0) << header << r.out;
        EXPECT_EQ(r.s->channel.nlinks, 2) << header;
    }
    for (const char* header : {"zorva", ""}) {  // the positional form: card words do not convert
        channel_read r;
        r.run(std::string(header) + "\n" + two_link_network().substr(11));
        EXPECT_EQ(err_rec.fatal, 1) << header;
        // There is no separate message for a wrong header. The file is read as positional numbers,
        // the words give none, and the sizes come out as 0 links and 0 nodes, which are refused.
        EXPECT_TRUE(r.said("gives 0 links and at most 0 nodes a link")) << r.out;
    }
}

TEST(ChannelInput, GlobalCardsInAnyOrderAndTheirPrematureEnd) {
    channel_read r;
    // The header pass ends after five global cards, counted without regard to which they are.
    // MAXNODES, LINKS, THETA and two ALPHA cards make five, so the missing BETA goes unreported
    // and stays 0. The comment and the DX card between them are passed over.
    r.run("zorva_chan\nMAXNODES 3\n# comment\nDX 5\nLINKS 2\nTHETA 0.7\nALPHA 1.0\nALPHA 2.0\n" +
          std::string("CONNECT 1 2 0\nCONNECT 2 0 1 1\n") + trapezoid_link(1, 0.05, 2.0, 10.0) +
          trapezoid_link(2, 0.04, 3.0, 8.0));
    EXPECT_EQ(err_rec.fatal, 0) << r.out;
    EXPECT_DOUBLE_EQ(r.s->channel.chan_alpha, 2.0);  // counted twice, the last value stands
    EXPECT_DOUBLE_EQ(r.s->channel.chan_beta, 0.0);
    EXPECT_DOUBLE_EQ(r.s->channel.chan_theta, 0.7);

    channel_read four;
    four.run("zorva_chan\nALPHA 1\nBETA 1\nTHETA 1\nLINKS 2\n");
    // The result is 0 here as it is after a good read, so a caller learns of the failure from
    // `err_rec.fatal`.
    EXPECT_EQ(four.result, 0);
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_TRUE(four.said("Premature end-of-file in the channel input file.\n"
                          "The channel input file does not contain all the required parameter cards.\n"))
        << four.out;
    EXPECT_TRUE(four.said("Program terminated in read_chan_input.\n(chan.dat, line 5)\n")) << four.out;
}

TEST(ChannelInput, TwoLinkNetworkLinksNodesAndSummary) {
    channel_read r;
    r.run(two_link_network());
    ASSERT_EQ(err_rec.fatal, 0) << r.out;
    zorva::model_state& s = *r.s;
    EXPECT_EQ(r.result, 0);
    // Nodes and links are numbered from 1, so the tables get one extra place each way: 3 + 1 = 4
    // nodes, 2 + 1 = 3 links, and 4 x 3 = 12 entries in a node table.
    EXPECT_EQ(s.channel.node_dim, 4);
    EXPECT_EQ(s.channel.link_dim, 3);
    EXPECT_EQ(s.channel.node_link_size, 12);
    EXPECT_EQ(s.channel.dslink[1], 2);
    EXPECT_EQ(s.channel.nuslinks[2], 1);
    EXPECT_EQ(s.channel.uslinks[2][1], 1);
    EXPECT_EQ(s.channel.og_uslinks[2][1], 1);
    EXPECT_EQ(s.channel.dslink_og[1], 2);
    EXPECT_EQ(s.channel.nlinks_og, 2);
    for (int l = 1; l <= 2; ++l) {
        EXPECT_EQ(s.channel.link_type[l], 1);
        EXPECT_EQ(s.channel.link_type_og[l], 1);
        EXPECT_EQ(s.channel.link_nodes[l], 3);
        // Three given nodes have two midpoints between them, so `nx1` is one less than
        // `link_nodes`, which keeps the number from the NODES card.
        EXPECT_EQ(s.channel.nx1[l], 2);
        EXPECT_EQ(s.channel.nx1_og[l], 2);
        EXPECT_DOUBLE_EQ(s.channel.link_dx[l], 30.0);
    }
    // The inverse of the roughness is stored: 1 / 0.05 = 20 here and 1 / 0.04 = 25 for link 2.
    EXPECT_DOUBLE_EQ(s.channel.inv_mannings_n[1], 20.0);
    EXPECT_DOUBLE_EQ(s.channel.inv_mannings_n[2], 25.0);
    // Computational nodes lie midway between the given ones and start dry.
    EXPECT_DOUBLE_EQ(s.channel.bel[1][1], 9.5);
    EXPECT_DOUBLE_EQ(s.channel.bel[2][1], 8.5);
    // This entry is one past `nx1`: the end of the link keeps the bed of its last given node, 8.0,
    // with no averaging.
    EXPECT_DOUBLE_EQ(s.channel.bel[3][1], 8.0);
    // The bed here is midway between the given 7.0 and 6.0 of link 2, and the starting value
    // equals it, so the node has no depth.
    EXPECT_DOUBLE_EQ(s.channel.yp[2][2], 6.5);
    // The XSEC node's section reaches every node of its link.
    EXPECT_DOUBLE_EQ(s.channel.bottom[3][1], 2.0);
    EXPECT_DOUBLE_EQ(s.channel.bottom[1][2], 3.0);
    EXPECT_DOUBLE_EQ(s.channel.sslope[3][2], 1.5);
    EXPECT_TRUE(r.said("max. number of u.s. dependencies:      1\n"
                       "number of trapezoidal links:           2\n"
                       "number of breakpoint links:            0\n"))
        << r.out;
    EXPECT_TRUE(r.said("max number of xsec pairs:              0\n")) << r.out;
}

TEST(ChannelInput, LaterXsecNodeAndStreamBedProperties) {
    // Link 1 gives sections at nodes 1 and 3 (the later wins) and a K_RIVER card.
    std::string text = two_link_network();
    // The cards go in just before LINK 2 and so belong to link 1. Its node 2 already gives a
    // section 2.0 wide; the one at node 3 comes later and sets the width of the whole link, node 1
    // included, to 9.0.
    text.insert(text.find("LINK 2"), "K_RIVER 0.5\nM_RIVER 2.0\nNODE 3\nXSEC\nBOTTOM_WIDTH 9.0\n");
    channel_read r;
    r.s->channel.stream_loss = 1;
    // These are the project-wide values. They serve as defaults for a file without bed cards, and
    // differ from the values on the cards so that the source of a result can be told.
    r.s->run.options.k_river = 7.0;
    r.s->run.options.m_river = 8.0;
    r.run(text);
    ASSERT_EQ(err_rec.fatal, 0) << r.out;
    EXPECT_DOUBLE_EQ(r.s->channel.bottom[1][1], 9.0);
    EXPECT_DOUBLE_EQ(r.s->channel.Krb[2][1], 0.5);
    EXPECT_DOUBLE_EQ(r.s->channel.Mrb[3][1], 2.0);
    EXPECT_DOUBLE_EQ(r.s->channel.Krb[1][2], 0.0);  // a K_RIVER card elsewhere leaves this link without

    channel_read project_values;
    project_values.s->channel.stream_loss = 1;
    project_values.s->run.options.k_river = 7.0;
    project_values.s->run.options.m_river = 8.0;
    project_values.run(two_link_network());
    // Without a K_RIVER or M_RIVER card in the file, both links take the project values. In the
    // first read, link 2 got 0.0 and not 7.0, because link 1 had a card.
    EXPECT_DOUBLE_EQ(project_values.s->channel.Krb[2][2], 7.0);
    EXPECT_DOUBLE_EQ(project_values.s->channel.Mrb[1][1], 8.0);
}

TEST(ChannelInput, LongLinesAreReadWhole) {
    std::string text = two_link_network();
    const std::string elev = "ELEV 10.000000\n";
    // The second ELEV sits on the same line after 400 blanks. Were the line read in pieces, the
    // tail could pass for a card of its own and raise node 1 to 99, making the first midpoint (99
    // + 9) / 2 = 54 instead of 9.5.
    text.replace(text.find(elev), elev.size(), "ELEV 10.0" + std::string(400, ' ') + "ELEV 99.0\n");
    channel_read r;
    r.run(text);
    ASSERT_EQ(err_rec.fatal, 0) << r.out;
    EXPECT_DOUBLE_EQ(r.s->channel.bel[1][1], 9.5);  // the tail after the value is ignored
}

TEST(ChannelInput, MalformedFilesStopWithTheirMessage) {
    // A case changes the first place in the good network where `from` occurs, so `from` must be
    // long enough to meet the intended card.
    struct bad_case {
        const char* name;
        std::string from, to;
        const char* message;
    };
    const std::string net = two_link_network();
    // Some searches carry extra text for this reason: "\nNODES 3" starts with a newline so that it
    // passes over MAXNODES 3, and "NODE 3\nELEV 6" fits node 3 of link 2 but not of link 1. In the
    // last case the table size is (2000000000 + 1) x (2 + 1) = 6000000003, beyond the 2147483647
    // that a 32-bit int can number.
    const bad_case cases[] = {
        {"zero Manning", "MANNINGS_N 0.040000", "MANNINGS_N 0.0",
         "Error encountered when reading the channel input file, link 2:\n    Manning's Roughness is 0.000\n"
         "(chan.dat, line 28)\n"},
        {"negative Manning", "MANNINGS_N 0.040000", "MANNINGS_N -0.03", "Manning's Roughness is 0.000"},
        {"missing Manning", "MANNINGS_N 0.040000\n", "", "Error: link 2 of the channel input file chan.dat has no "
                                                         "MANNINGS_N card.\n"},
        {"CONNECT count", "CONNECT 2 0 1 1\n", "CONNECT 2 0 1 1\nCONNECT 2 0 1 1\n",
         "Your channel input file contains 2 links, and 3 CONNECT cards\n"},
        {"CONNECT count, the card too many", "CONNECT 2 0 1 1\n", "CONNECT 2 0 1 1\nCONNECT 2 0 1 1\n",
         "program terminated.\n(chan.dat, line 9)\n"},
        {"21 upstream links", "CONNECT 2 0 1 1", "CONNECT 2 0 21 1",
         "in the read_chan_input subroutine was equal to 21, which is, frankly, a\n"
         "reediculous number.  Fifteen yard penalty from the spot of the foul.\n(chan.dat, line 8)\n"},
        {"LINK out of range", "LINK 2", "LINK 3",
         "Error: the LINK card names link 3, outside 1..2 (LINKS) (line 24 of the channel input file chan.dat).\n"},
        {"NODE above MAXNODES", "NODE 3\nELEV 6", "NODE 4\nELEV 6",
         "the NODE card of link 2 names node 4, outside 1..3 (MAXNODES)"},
        {"NODES above MAXNODES", "\nNODES 3", "\nNODES 4", "NODES 4 of link 1 lies outside 0..3 (MAXNODES)"},
        {"CONNECT upstream link", "CONNECT 2 0 1 1", "CONNECT 2 0 1 7",
         "the CONNECT card of link 2 gives upstream link 7, outside 1..2"},
        {"CONNECT downstream link", "CONNECT 1 2 0", "CONNECT 1 -1 0",
         "the CONNECT card of link 1 gives downstream link -1, outside 0..2"},
        {"card before LINK", "CONNECT 2 0 1 1\n", "CONNECT 2 0 1 1\nDX 4\n", "the DX card stands before any LINK card"},
        {"no XSEC node", "NODE 2\nXSEC\n", "NODE 2\n",
         "Error: Cross section parameters not found for link 2.\n(chan.dat, line 24)\n"},
        // The counting pass begins after the global cards; a point source
        // between the CONNECT cards and the last global card sized nothing.
        {"card before the last global card", "MAXNODES 3\nCONNECT 1 2 0\nCONNECT 2 0 1 1\n",
         "CONNECT 1 2 0\nCONNECT 2 0 1 1\nLINK 1\nNODE 2\nPOINTSOURCE release\nMAXNODES 3\nCONNECT 1 2 0\n"
         "CONNECT 2 0 1 1\n",
         "Error: the LINK card stands before the last of the global cards (ALPHA, BETA, THETA, LINKS and MAXNODES) "
         "(line 8 of the channel input file chan.dat).\n"},
        {"sizes past int numbering", "MAXNODES 3", "MAXNODES 2000000000",
         "Error: the channel input file chan.dat gives 2 links of up to 2000000000 nodes; their 6000000003 node "
         "table entries are more than can be numbered.\n"},
    };
    for (const bad_case& c : cases) {
        std::string text = net;
        const auto at = text.find(c.from);
        // A changed helper text would make the search fail; the test then stops here by name,
        // before `replace` throws on the bad position.
        ASSERT_NE(at, std::string::npos) << c.name;
        text.replace(at, c.from.size(), c.to);
        channel_read r;
        r.run(text);
        EXPECT_EQ(err_rec.fatal, 1) << c.name;
        EXPECT_TRUE(r.said(c.message)) << c.name << ":\n" << r.out;
    }
}

// The links' CONNECT cards must make one tree that drains to the outlet, the
// last link: the routing moves each link's water into its downstream link.
TEST(ChannelInput, ConnectCardsMakeOneTreeDrainingToTheOutlet) {
    const std::string links = trapezoid_link(1, 0.05, 2.0, 12.0) + trapezoid_link(2, 0.05, 2.0, 12.0);
    const std::string trapezoid_outlet = links + trapezoid_link(3, 0.04, 3.0, 9.0);
    // This outlet has the same number and the same two upstream links as the trapezoid one, so the
    // first CONNECT set, accepted there, is refused here for the link's type alone.
    const std::string structure_outlet = links + "LINK 3\nSTRUCTURE\nNUMSTRUCTS 1\nSTRUCTTYPE WEIR\nCREST_LENGTH 5.0\n";
    struct connect_case {
        const char* connect;  // the CONNECT cards, lines 7 to 9
        // A reference, so the block strings above must outlive the table.
        const std::string& blocks;
        const char* message;  // empty for a network that is read
    };
    // A CONNECT card gives the link, its downstream link, the number of upstream links and their
    // list. Both ends must agree, so cases two and three break one side at a time. In the ring
    // case links 1 and 2 do list each other correctly; comparing the cards in pairs would pass it,
    // and following the water from link to link is what finds it. Where two cards are at fault,
    // the lines stand in the order in which the message names the links.
    const connect_case cases[] = {
        {"CONNECT 1 3 0\nCONNECT 2 3 0\nCONNECT 3 0 2 1 2\n", trapezoid_outlet, ""},
        {"CONNECT 1 3 0\nCONNECT 2 3 0\nCONNECT 3 0 1 1\n", trapezoid_outlet,
         "Error: the CONNECT card of link 2 names downstream link 3, whose CONNECT card does not list link 2 "
         "upstream (lines 8 and 9 of the channel input file chan.dat).\n"},
        {"CONNECT 1 3 0\nCONNECT 2 0 0\nCONNECT 3 0 2 1 2\n", trapezoid_outlet,
         "Error: the CONNECT card of link 3 lists link 2 upstream, but link 2 drains into no link (lines 9 and 8 "
         "of the channel input file chan.dat).\n"},
        {"CONNECT 1 3 0\nCONNECT 2 3 1 3\nCONNECT 3 2 2 1 2\n", trapezoid_outlet,
         "Error: the CONNECT card of the outlet link 3 (the last link) names downstream link 2; the outlet drains "
         "into no link (line 9 of the channel input file chan.dat).\n"},
        {"CONNECT 1 2 1 2\nCONNECT 2 1 1 1\nCONNECT 3 0 0\n", trapezoid_outlet,
         "Error: the CONNECT cards make links 1 and 2 drain into one another in a ring (lines 7 and 8 of the "
         "channel input file chan.dat).\n"},
        {"CONNECT 1 1 1 1\nCONNECT 2 3 0\nCONNECT 3 0 1 2\n", trapezoid_outlet,
         "Error: the CONNECT card makes link 1 drain into itself (line 7 of the channel input file chan.dat).\n"},
        {"CONNECT 1 3 0\nCONNECT 2 3 0\nCONNECT 3 0 3 1 2 1\n", trapezoid_outlet,
         "Error: the CONNECT card of link 3 lists link 1 upstream more than once (line 9 of the channel input "
         "file chan.dat).\n"},
        {"CONNECT 1 3 0\nCONNECT 1 3 0\nCONNECT 3 0 2 1 2\n", trapezoid_outlet,
         "Error: link 1 has two CONNECT cards (lines 7 and 8 of the channel input file chan.dat).\n"},
        {"CONNECT 1 3 0\nCONNECT 2 3 0\nCONNECT 3 0 2 1 2\n", structure_outlet,
         "Error: the structure link 3 lists 2 upstream links; a structure passes the water of one link (line 9 of "
         "the channel input file chan.dat).\n"},
    };
    for (const connect_case& c : cases) {
        channel_read r;
        r.run(globals(3, 3) + c.connect + c.blocks);
        const bool refused = *c.message != '\0';
        EXPECT_EQ(err_rec.fatal, refused ? 1 : 0) << c.connect << r.out;
        if (refused) {
            EXPECT_TRUE(r.said(c.message)) << c.connect << r.out;
        }
    }
}

TEST(ChannelInput, NetworkBeyondTheMemoryBudgetIsRefusedBeforeAnyTable) {
    // 1 << 20 bytes is the 1.0 MB of the message. The node tables have (3 + 1) x (5000 + 1) =
    // 20004 entries, few enough to number, so it is the budget that refuses this network.
    zorva::set_memory_budget(std::size_t{1} << 20);
    channel_read r;
    // The file ends after the global cards. LINKS and MAXNODES are enough to work out the table
    // sizes, so the refusal comes before the lack of CONNECT and LINK cards matters.
    r.run(globals(5000, 3));
    // The budget lives outside the model state and would carry over into later tests, so it is set
    // back before the first check.
    zorva::set_memory_budget(0);
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_TRUE(r.said("Error: the channel input file chan.dat gives 5000 links of up to 3 nodes; their node tables "
                       "would take 3.7 MB, more than the 1.0 MB of memory available.\n"))
        << r.out;
    // The empty table shows that the size was checked before the allocation, not after it.
    EXPECT_TRUE(r.s->channel.link_type.empty());
}

TEST(ChannelInput, TinyManningIsAccepted) {
    std::string text = two_link_network();
    // 1.0e-08 would print as 0.000, like the refused values, but it is above zero and must pass.
    // Its inverse, 1.0e8, is kept in full.
    text.replace(text.find("MANNINGS_N 0.050000"), 19, "MANNINGS_N 1.0e-08");
    channel_read r;
    r.run(text);
    EXPECT_EQ(err_rec.fatal, 0) << r.out;
    EXPECT_DOUBLE_EQ(r.s->channel.inv_mannings_n[1], 1.0e8);
}

}  // namespace
