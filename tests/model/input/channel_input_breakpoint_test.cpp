// Break-point section cards of the channel input file: the tables each link
// needs, the section hand-over, and the refused section card sets.
#include <gtest/gtest.h>

#include "channel_input_support.h"

namespace {

using channel_testing::channel_read;
using channel_testing::globals;
using zorva::err_rec;

// One section at `node`: NPAIRS n, NUM_INTERP 10 and `x1` X1 cards of a V.
std::string section(int node, int n, int x1) {
    // The number of X1 cards is separate from the NPAIRS value so that a case can make them
    // disagree. Three cards give the points (0, 1), (1, 0) and (2, 1); a fourth adds (3, 1).
    std::string text = "NODE " + std::to_string(node) + "\nNPAIRS " + std::to_string(n) + "\nNUM_INTERP 10\n";
    for (int k = 0; k < x1; ++k) text += "X1 " + std::to_string(k) + " " + std::to_string(k == 1 ? 0 : 1) + "\n";
    return text;
}

// A single break-point link of six nodes with the given type card and sections.
std::string breakpoint_file(const char* type, const std::string& sections) {
    // Each node has an elevation, falling from 9 at node 1 to 4 at node 6, before the section
    // cards go back to some of the nodes.
    std::string text = globals(1, 6) + "CONNECT 1 0 0\nLINK 1\nDX 10\nNODES 6\n" + type + "\nMANNINGS_N 0.03\n";
    for (int n = 1; n <= 6; ++n) text += "NODE " + std::to_string(n) + "\nELEV " + std::to_string(10 - n) + "\n";
    return text + sections;
}

TEST(ChannelBreakpoint, TablesPerLinkAndTheHandOver) {
    struct table_case {
        const char* type;
        std::string sections;
        int tables;
    };
    // The same two sections need 4 tables in a BREAKPOINT link and 6 in a BREAK_ERODE link. A link
    // without NPAIRS cards still counts one.
    const table_case cases[] = {
        {"BREAKPOINT", section(2, 3, 3) + section(5, 3, 3), 4},
        {"BREAK_ERODE", section(2, 3, 3) + section(5, 3, 3), 6},
        {"BREAKPOINT", "NUM_INTERP 10\n", 1},
    };
    for (const table_case& c : cases) {
        channel_read r;
        r.run(breakpoint_file(c.type, c.sections));
        EXPECT_EQ(r.s->channel.nxsec_tables, c.tables) << c.type << c.sections;
        if (c.tables == 1) {  // without NPAIRS cards: never handed over
            EXPECT_EQ(err_rec.fatal, 0) << r.out;
            // Six given nodes leave five computational ones.
            EXPECT_EQ(r.s->channel.nx1[1], 5);
            EXPECT_TRUE(r.said("Reading and interpolating break-point cross-sections \n")) << r.out;
        } else {  // the tables are made before the link is handed to the table builder
            // The table sizes come from the largest NPAIRS and NUM_INTERP values read, here 3 and
            // 10.
            EXPECT_EQ(r.s->channel.max_npairs, 3);
            EXPECT_EQ(r.s->channel.max_num_interp, 10);
            EXPECT_EQ(r.s->channel.xarea.rows(), 10u);
        }
    }
}

TEST(ChannelBreakpoint, RefusedSectionCards) {
    struct bad_case {
        std::string sections;
        const char* message;
    };
    // The card count is checked against NPAIRS both ways, and for the last section as well as for
    // one that another follows. In the fourth case substr(7) cuts off the seven characters of
    // "NODE 2" and its line end, so a second NPAIRS card follows for the same node. The last case
    // has matching counts, so only the two-point minimum can refuse it.
    const bad_case cases[] = {
        {section(2, 3, 4) + section(5, 3, 3),
         "\n\nError: There are more X1 cards than the NPAIRS card specifies \nfor table 2 in link 1.\n"
         "(chan.dat, line 31)\n"},
        {section(2, 3, 2) + section(5, 3, 3), "section 1 of link 1 has 2 X1 cards, fewer than its NPAIRS 3"},
        {section(2, 3, 3) + section(5, 3, 2), "section 2 of link 1 has 2 X1 cards, fewer than its NPAIRS 3"},
        {section(2, 3, 3) + "NPAIRS 3\n" + section(2, 3, 0).substr(7), "node 2 of link 1 has a second NPAIRS card"},
        {"NODE 2\nNPAIRS 3\nNUM_INTERP 0\nX1 0 1\nX1 1 0\nX1 2 1\n",
         "Error: the number of interpolation points has not been specifiedfor any table. Each break-point "
         "cross-section table should have a NUM_INTERP ### card below the NPAIRS card\n(chan.dat, line 26)\n"},
        {section(2, 1, 1), "NPAIRS 1 in link 1 gives fewer than two points"},
    };
    // The quoted line numbers depend on the lines that globals and breakpoint_file put in front,
    // so adding a card there shifts them.
    for (const bad_case& c : cases) {
        channel_read r;
        r.run(breakpoint_file("BREAKPOINT", c.sections));
        EXPECT_EQ(err_rec.fatal, 1) << c.sections;
        EXPECT_TRUE(r.said(c.message)) << c.sections << r.out;
    }
}

TEST(ChannelBreakpoint, SectionCardsOutsideBreakpointLinks) {
    // Link 1 is a valid BREAKPOINT link read first, so the refusal shows that the type is checked
    // for the link at hand and not for the file as a whole. The section cards stand under link 2,
    // a TRAPEZOID.
    std::string text = globals(2, 6) +
                       "CONNECT 1 2 0\nCONNECT 2 0 1 1\nLINK 1\nNODES 6\nBREAKPOINT\nMANNINGS_N 0.03\n" +
                       "LINK 2\nNODES 2\nTRAPEZOID\nMANNINGS_N 0.03\nNODE 1\nXSEC\n" + section(1, 3, 3);
    channel_read r;
    r.run(text);
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_TRUE(r.said("the NPAIRS card of link 2 stands outside a BREAKPOINT or BREAK_ERODE link")) << r.out;
}

}  // namespace
