// Hydraulic structures, point sources and pumps of the channel input file,
// and the overland pump withdrawal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "channel_input_support.h"
#include "model/core/elev_series.h"
#include "model/core/time_series.h"
#include "model/input/channel_pumps.h"
#include "model/process/overland_pumps.h"

namespace {

using channel_testing::channel_read;
using channel_testing::globals;
using channel_testing::trapezoid_link;
using zorva::err_rec;

// Named series in the process-wide lists, released after each test.
class ChannelSeries : public ::testing::Test {
protected:
    // Both series are registered before a file is read, because the reader looks them up by name
    // and stores pointers to them. "release" exists only as a time series, a steady 4.0 from 0 to
    // 10, and "curve" only as an elevation series. Tests use this split: asking for the right name
    // of the wrong kind must fail like an unknown name.
    void SetUp() override {
        zorva::time_series& ts = zorva::new_time_series();
        ts.name = "release";
        ts.times = {0.0, 10.0};
        ts.values = {4.0, 4.0};
        ts.count = 2;
        zorva::elev_series& es = zorva::new_elev_series();
        es.name = "curve";
        es.xs = {0.0, 10.0};
        es.ys = {0.0, 1.0};
        es.count = 2;
    }
    // The overland pumps go first because their records hold pointers into the series lists.
    // Freeing the series before them would leave the pumps pointing at released memory.
    void TearDown() override {
        zorva::ov_pump_list().clear();
        zorva::free_time_series_list();
        zorva::free_elev_series_list();
    }
};

// Trapezoid link 1 into structure link 2 into trapezoid link 3; `elements` is
// the body of the structure link.
std::string structure_network(const std::string& elements, const std::string& link1_extra = "") {
    return globals(3, 3) + "CONNECT 1 2 0\nCONNECT 2 3 1 1\nCONNECT 3 0 1 2\n" + trapezoid_link(1, 0.05, 2.0, 10.0) +
           link1_extra + "LINK 2\nSTRUCTURE\n" + elements + trapezoid_link(3, 0.05, 2.0, 7.0);
}

// NUMSTRUCTS must equal the number of STRUCTTYPE cards in the file, so an element added here
// changes the 9 as well. The parameter cards after a STRUCTTYPE card fill that element until the
// next one. The type words mix upper and lower case on purpose, and the last series name is in
// quotes.
const std::string every_type =
    "NUMSTRUCTS 9\n"
    "STRUCTTYPE WEIR\nCREST_LENGTH 5.0\nCREST_LOW_ELEV 9.0\nDISCHARGE_COEFF_FORWARD 3.0\nLENGTH 6.0\n"
    "STRUCTTYPE Sag_Weir\nLEFT_SLOPE 0.2\nRIGHT_SLOPE 0.3\nCREST_LOW_LOC 1.5\n"
    "STRUCTTYPE round_culvert\nDIAMETER 1.2\nUPINVERT 8.0\nDOWNINVERT 7.5\nSLOPE 0.01\nROUGH_COEFF 0.013\n"
    "STRUCTTYPE OVAL_CULVERT\nA_VALUE 2.0\nB_VALUE 1.0\nINLET_DISCH_COEFF 0.6\nREV_FLOW_DISCH_COEFF 0.5\n"
    "STRUCTTYPE RECT_CULVERT\nWIDTH 3.0\nHEIGHT 1.5\nDISCHARGE_COEFF_REVERSE 0.4\n"
    "STRUCTTYPE RATING_CURVE curve\n"
    "STRUCTTYPE SCHEDULED_RELEASE release\n"
    "STRUCTTYPE weir_2 extra\n"  // any word beginning with a name
    "STRUCTTYPE RULE_CURVE \"curve\"\n";

TEST_F(ChannelSeries, StructureElementsOfEveryType) {
    channel_read r;
    r.run(structure_network(every_type));
    ASSERT_EQ(err_rec.fatal, 0) << r.out;
    const zorva::model_state& s = *r.s;
    EXPECT_EQ(s.channel.nstruct_elements, 9);
    EXPECT_EQ(s.channel.link_type[2], 40);
    EXPECT_EQ(s.channel.nx1[2], 2);
    // Elements are numbered from 1 in file order, so the link that holds all nine runs from 1 to
    // 9.
    EXPECT_EQ(s.channel.link_structs[2].count, 9);
    EXPECT_EQ(s.channel.link_structs[2].first, 1);
    EXPECT_EQ(s.channel.link_structs[2].last, 9);
    // Link 1 has no structures; its `first` keeps 10000, far above any element number in this
    // file.
    EXPECT_EQ(s.channel.link_structs[1].first, 10000);
    // Index 0 is a filler, since elements count from 1. Element 8 is "weir_2" and gives type 1
    // again, so RULE_CURVE, the ninth element, has type 8.
    const int types[] = {0, 1, 2, 3, 4, 5, 6, 7, 1, 8};
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(s.channel.structures[static_cast<std::size_t>(k)].type, types[k]) << k;
    const zorva::structure_element& weir = s.channel.structures[1];
    EXPECT_DOUBLE_EQ(weir.length, 6.0);  // LENGTH after CREST_LENGTH overwrites
    EXPECT_DOUBLE_EQ(weir.upinvert, 9.0);
    EXPECT_DOUBLE_EQ(weir.disch_coeff_forward, 3.0);
    // The types share fields: a sag weir keeps LEFT_SLOPE in `width` and RIGHT_SLOPE in `height`,
    // and the round culvert below keeps its DIAMETER in `width`.
    EXPECT_DOUBLE_EQ(s.channel.structures[2].width, 0.2);
    EXPECT_DOUBLE_EQ(s.channel.structures[2].height, 0.3);
    EXPECT_DOUBLE_EQ(s.channel.structures[2].crest_low_loc, 1.5);
    EXPECT_DOUBLE_EQ(s.channel.structures[3].width, 1.2);
    EXPECT_DOUBLE_EQ(s.channel.structures[3].rough_coeff, 0.013);
    // REV_FLOW_DISCH_COEFF here and DISCHARGE_COEFF_REVERSE in element 5 are two card words for
    // the same field.
    EXPECT_DOUBLE_EQ(s.channel.structures[4].disch_coeff_reverse, 0.5);
    EXPECT_DOUBLE_EQ(s.channel.structures[5].disch_coeff_reverse, 0.4);
    EXPECT_EQ(s.channel.structures[6].elev_curve, zorva::find_elev_series("curve"));
    EXPECT_EQ(s.channel.structures[7].release_series, zorva::find_time_series("release"));
    // The card gives "curve" in quotes, so this also shows that the quotes are dropped before the
    // lookup.
    EXPECT_EQ(s.channel.structures[9].elev_curve, zorva::find_elev_series("curve"));
    EXPECT_TRUE(r.said("number of hydraulic structure links:   1\n"
                       "total no. of hydr. structure elements: 9\n"))
        << r.out;
}

TEST_F(ChannelSeries, StructureCardFaults) {
    struct bad_case {
        const char* elements;
        const char* message;
    };
    const bad_case cases[] = {
        {"NUMSTRUCTS 1\nSTRUCTTYPE GATE\n", "the STRUCTTYPE card of link 2 names the unknown structure type \"GATE\""},
        {"NUMSTRUCTS 2\nSTRUCTTYPE WEIR\n",
         "\nThe sum of NUMSTRUCTS arguments is 2, while the total number\n"
         "of hydraulic structure element cards (e.g. WEIR, ROUND_CULVERT,\n"
         "etc.) is 1.  This inconstency is intolerable.  Check your channel\n"
         "input file.  Program terminated.\n(chan.dat, line 28)\n"},
        {"NUMSTRUCTS 1\nLENGTH 3.0\nSTRUCTTYPE WEIR\n", "the LENGTH card of link 2 stands before any STRUCTTYPE card"},
    };
    for (const bad_case& c : cases) {
        channel_read r;
        r.run(structure_network(c.elements));
        EXPECT_EQ(err_rec.fatal, 1) << c.elements;
        EXPECT_TRUE(r.said(c.message)) << c.elements << r.out;
    }
    std::string text = channel_testing::two_link_network();
    // The search cannot stop at the global card "LINKS 2", because an S follows LINK there. The
    // two cards therefore end up at the close of link 1, which is a trapezoid.
    text.insert(text.find("LINK 2"), "NUMSTRUCTS 1\nSTRUCTTYPE WEIR\n");
    channel_read no_structure_link;
    no_structure_link.run(text);
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_TRUE(no_structure_link.said("the NUMSTRUCTS card of link 1 stands in a file without a STRUCTURE link"))
        << no_structure_link.out;
}

// Codes 85 to 90: the catalogue message, then the file and the line of the card.
TEST_F(ChannelSeries, SeriesOfStructuresMustExist) {
    struct series_case {
        const char* card;
        const char* message;  // the first and the last words of the message
        const char* message_end;
    };
    // These endings are shared by the cases below. A card without a name and a card with an
    // unknown name fail with different messages, so both need their own ending.
    const char* missing_elev = "The elevation series is missing\n";
    const char* unknown_elev = "and that the elevation series is defined.\n";
    // "release" and "curve" are deliberately swapped: both names exist, but in the list of the
    // other kind, and the lookup must not cross over.
    const series_case cases[] = {
        {"STRUCTTYPE RATING_CURVE\n", "Error: Incorrect usage of the RATING_CURVE card.", missing_elev},
        {"STRUCTTYPE RATING_CURVE release\n", "Error: The elevation series for a RATING_CURVE", unknown_elev},
        {"STRUCTTYPE SCHEDULED_RELEASE\n", "Error: Incorrect usage of the SCHEDULED_RELEASE card.",
         "The time series is missing\n"},
        {"STRUCTTYPE SCHEDULED_RELEASE curve\n", "Error: The time series for a SCHEDULED_RELEASE",
         "and that the time series is defined.\n"},
        {"STRUCTTYPE RULE_CURVE\n", "Error: Incorrect usage of the RULE_CURVE card.", missing_elev},
        {"STRUCTTYPE RULE_CURVE nothing\n", "Error: The elevation series for a RULE_CURVE", unknown_elev},
    };
    for (const series_case& c : cases) {
        const std::string text = structure_network(std::string("NUMSTRUCTS 1\n") + c.card);
        const auto card_line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(text.find(c.card)), '\n');
        channel_read r;
        r.run(text);
        EXPECT_EQ(err_rec.fatal, 1) << c.card;
        EXPECT_TRUE(r.said(c.message)) << c.card << r.out;
        const std::string where = "(chan.dat, line " + std::to_string(card_line) + ")\n";
        // Joining the last words of the message to the place checks that file and line follow
        // directly, with nothing between them.
        EXPECT_TRUE(r.said(std::string(c.message_end) + where)) << c.card << r.out;
        // The error record is shared by the whole process, so it is cleared before the next case
        // is read.
        zorva::clear_error(err_rec);
    }
}

TEST_F(ChannelSeries, PointSourcesAndPumpsAtTheirNodes) {
    channel_read r;
    // The extra cards stand under link 1, so nodes 2 and 3 appear below as [2][1] and [3][1]. A
    // PUMPTO card gives target link, target node, flow type and series name; ELEVATION passes as a
    // flow type too, although the error message speaks of ELEV.
    r.run(structure_network("NUMSTRUCTS 1\nSTRUCTTYPE WEIR\n",
                            "NODE 2\nPOINTSOURCE release\nPUMPTO 3 5 TS release\nNODE 3\nPOINTSOURCE none\n"
                            "PUMPTO 1 2 ELEVATION curve\n"));
    ASSERT_EQ(err_rec.fatal, 0) << r.out;
    const zorva::model_state& s = *r.s;
    EXPECT_EQ(s.channel.stream_pointsource[2][1], zorva::find_time_series("release"));
    EXPECT_EQ(s.channel.stream_pointsource[3][1], nullptr);  // unknown series: no entry, no message
    ASSERT_EQ(s.channel.pump_list.size(), 2u);
    const zorva::pump_rec* ts_pump = s.channel.stream_pumps[2][1];
    ASSERT_NE(ts_pump, nullptr);
    EXPECT_EQ(ts_pump->pump_link, 3);
    EXPECT_EQ(ts_pump->pump_node, 5);
    EXPECT_EQ(ts_pump->flow_type, zorva::pump_flow_ts);
    EXPECT_EQ(ts_pump->rate_series, zorva::find_time_series("release"));
    // The pump of node 2 was read first, so it is at the back of the list. `stream_pumps` points
    // into this list, which works because a std::list does not move its elements when others are
    // added.
    EXPECT_EQ(&s.channel.pump_list.back(), ts_pump);  // newest first
    EXPECT_EQ(s.channel.stream_pumps[3][1]->flow_type, zorva::pump_flow_elev);
    EXPECT_EQ(s.channel.stream_pumps[3][1]->rate_curve, zorva::find_elev_series("curve"));
}

TEST_F(ChannelSeries, PumpFlowTypeAndLakeNode) {
    std::list<zorva::pump_rec> pumps;
    std::string line = " 3, 5 TS release";
    // The third argument is the link named in messages. With 4 as the last argument the pump goes
    // to node 1, though the line asks for node 5. The comma in the line counts as a separator.
    const zorva::pump_rec* lake = zorva::read_pump(pumps, line, 7, 4);
    ASSERT_NE(lake, nullptr);
    EXPECT_EQ(lake->pump_node, 1);

    // Unlike the card words, the flow type is matched by case: "ts" is refused where "TS" was
    // taken.
    line = " 3 5 ts release";
    const std::string out =
        testing_support::console_of([&] { EXPECT_EQ(zorva::read_pump(pumps, line, 7, 1), nullptr); });
    EXPECT_NE(out.find("\n\nError in the channel input file: Flow type for pump is incorrectly\n"
                       "defined for link 7. Must be ELEV or TS.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(err_rec.fatal, 1);
    // A refused pump returns null but its record stays in the list, so a caller must go by the
    // result and not by the size.
    EXPECT_EQ(pumps.size(), 2u);
    zorva::clear_error(err_rec);

    channel_read r;  // the reader stops after the pass that met it
    r.run(structure_network("NUMSTRUCTS 1\nSTRUCTTYPE WEIR\n", "NODE 1\nPUMPTO 1 1 FLOW release\n"));
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_TRUE(r.said("Must be ELEV or TS.\n(chan.dat, line 26)\n")) << r.out;
    // `nuslinks_og` is still unallocated, which shows that the reader ended before its later
    // steps.
    EXPECT_FALSE(r.s->channel.nuslinks_og);
}

TEST_F(ChannelSeries, OverlandPumpsNeverDigBelowTheGround) {
    zorva::array1d<double> depth;
    depth.assign_zero(2);
    // Each pump asks for 0.1 m. Cell 1 has enough and drops from 0.5 to 0.4; cell 2 holds 0.001 m,
    // so the withdrawal is cut to what is there and the depth ends at zero, not at -0.099.
    depth[1] = 0.5;
    depth[2] = 0.001;
    for (int cell : {1, 2}) {
        zorva::pump_rec& p = zorva::ov_pump_list().emplace_back();
        p.cell = cell;
        p.flow_type = zorva::pump_flow_ts;
        p.rate_series = zorva::find_time_series("release");  // 4 m3/s
    }
    zorva::apply_overland_pumps(depth, 10.0, 5.0, 20.0);  // 4 x 10 / 400 = 0.1 m
    EXPECT_DOUBLE_EQ(depth[1], 0.4);
    EXPECT_DOUBLE_EQ(depth[2], 0.0);
}

}  // namespace
