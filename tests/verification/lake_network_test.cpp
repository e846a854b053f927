// Whole runs of zorva on a channel network with a lake and a weir: an
// erodible link fed 2 m3/s at its head drains into a lake of two cells, whose
// weir spills into a second erodible link at the outlet; 30 mm/h of rain for
// half an hour erodes the plane (erosion mode 1). Sand and wash load that
// reach the lake settle there, so the channel sand and wash-load balances
// close when their printed terms are summed; with channel constituents on the
// same network (and the size classes as constituents, erosion mode 2) every
// constituent block closes as well.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "erosion_summary.h"
#include "support/test_support.h"

namespace {

using testing_support::run_program;
using testing_support::TempDir;
using verification_testing::between;
using verification_testing::values_after;

constexpr int rows = 5, cols = 7;
const std::string header = "north: 150\nsouth: 0\neast: 210\nwest: 0\nrows: 5\ncols: 7\n";

// Ground of the middle row (the channel row, the lake in columns 4 and 5);
// the plane rises 0.5 m a row away from it, 1.5 m beside the lake.
double ground(int r, int c) {
    static const double middle[cols + 1] = {0.0, 11.0, 10.9, 10.8, 9.0, 9.0, 9.8, 9.7};
    return middle[c] + (c == 4 || c == 5 ? 1.5 : 0.5) * std::abs(r - 3);
}

std::string map_of(bool elevations) {
    std::string text = header;
    char value[32];
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= cols; ++c) {
            if (elevations) std::snprintf(value, sizeof value, "%.2f ", ground(r, c));
            else std::snprintf(value, sizeof value, "1 ");
            text += value;
        }
        text += "\n";
    }
    return text;
}

// An erodible trapezoid link of `nodes` nodes, 30 m apart, falling 0.1 m a node.
std::string erodible_link(int link, int nodes, double top) {
    std::string text = "LINK " + std::to_string(link) + "\nDX 30.0\nNODES " + std::to_string(nodes) +
                       "\nTRAP_ERODE\nMANNINGS_N 0.035\n";
    for (int n = 1; n <= nodes; ++n) {
        char node[200];
        std::snprintf(node, sizeof node,
                      "NODE %d\nXSEC\nBOTTOM_WIDTH 4.0\nBANKFULL_DEPTH 2.0\nSIDE_SLOPE 1.0\n"
                      "MAX_EROSION 0.5\nELEV %.2f\n",
                      n, top - 0.1 * (n - 1));
        text += node;
    }
    return text;
}

// Link 1 (columns 1-3) -> lake link 2 (cells 3,4 and 3,5) -> weir link 3 ->
// link 4 (columns 6-7, the outlet).
void write_project(const TempDir& dir, bool constituents, int erosion_card = 2) {
    dir.write("run.msk", map_of(false));
    dir.write("run.idx", map_of(false));
    dir.write("run.ele", map_of(true));
    dir.write("run.cif",
              "ZORVA_CHAN\nALPHA 1.0\nBETA 1.0\nTHETA 0.7\nLINKS 4\nMAXNODES 4\n"
              "CONNECT 1 2 0\nCONNECT 2 3 1 1\nCONNECT 3 4 1 2\nCONNECT 4 0 1 3\n" +
                  erodible_link(1, 4, 9.8) +
                  "LINK 2\nLAKE\nMINWSE 8.0\nINITWSE 9.5\nMAXWSE 10.5\nNUMPTS 2\n3 4 3 5\n"
                  "LINK 3\nSTRUCTURE\nNUMSTRUCTS 1\nSTRUCTTYPE WEIR\nCREST_LENGTH 5.0\nCREST_LOW_ELEV 9.4\n"
                  "DISCHARGE_COEFF_FORWARD 3.0\nLENGTH 6.0\n" +
                  erodible_link(4, 3, 8.6));
    std::string cells = "GRIDSTREAMFILE\nSTREAMCELLS 5\n";
    const int link_of[cols + 1] = {0, 1, 1, 1, 0, 0, 4, 4}, node_of[cols + 1] = {0, 1, 2, 3, 0, 0, 1, 2};
    for (int c = 1; c <= cols; ++c)
        if (link_of[c])
            cells += "CELLIJ 3 " + std::to_string(c) + "\nNUMNODES 1\nLINKNODE " + std::to_string(link_of[c]) + " " +
                     std::to_string(node_of[c]) + " 1.0000\n";
    dir.write("run.gst", cells);
    std::string cmt = "ZORVA_INDEX_MAP_TABLES\nINDEX_MAP run.idx \"A\"\n"
                      "SEDIMENTS\nNUM_SED 2\nheader\n"
                      "Sand                                    2.65 0.5 sand.out\n"
                      "Clay                                    2.65 0.001 clay.out\n"
                      "SOIL_EROSION_PROPS \"A\"\nNUM_IDS 1\nNUM_SED 2\nheader\n"
                      "1     soil                                                                            "
                      "0.5 1.0 0.0 60 2e-5 1.0 0 1.0 0.5 0.5\n";
    if (constituents) {
        char row[200];
        std::snprintf(row, sizeof row, "%-6d%-80s5.0 0 0 0 0 0\n", 1, "plane");
        cmt += "CONTAMINANT_TRANSPORT\nNUM_CONTAM 1\n\"Tracer\" \"A\" \"tracer.out\"\nPRECIP_CONC 10.0\nNUM_IDS 1\n"
               "id description values\n" +
               std::string(row);
    }
    dir.write("run.cmt", cmt);
    dir.write("run.prj",
              "ZORVAPROJECT\nROWS 5\nCOLS 7\nGRIDSIZE 30\nTIMESTEP 10\nTOT_TIME 120\nRAIN_INTENSITY 30\n"
              "RAIN_DURATION 30\nSTART_DATE 2004 7 15\nSTART_TIME 6 0\nHYD_FREQ 5\nOUTSLOPE 0.01\nOUTROW 3\n"
              "OUTCOL 7\nWATERSHED_MASK run.msk\nELEVATION run.ele\nPRECIP_UNIF\nMANNING_N 0.05\nSUMMARY run.sum\n"
              "OUTLET_HYDRO run.otl\nOVERTYPE explicit\nCHAN_EXPLIC\nCHANNEL_INPUT run.cif\nNON_ORTHO_CHANNELS\n"
              "STREAM_CELL run.gst\nMAPPING_TABLE run.cmt\nFIRST_ORDER_CHAN_Q 2.0\n"
              "SOIL_EROSION " + std::to_string(erosion_card) +
                  "\nOUTLET_SED_FLUX sed.otl\nSAND_SIZE 0.0625\nWATER_TEMP 15\nSED_POROSITY 0.4\n" +
                  std::string(constituents ? "OV_CON_TRANS\nCHAN_CON_TRANS\n" : ""));
}

// The one number after `label` in `text`.
double only(const std::string& text, const std::string& label) {
    const std::vector<double> v = values_after(text, label);
    EXPECT_EQ(v.size(), 1u) << label << " in\n" << text;
    return v.empty() ? 0.0 : v.front();
}

std::string run_summary(bool constituents, int erosion_card = 2) {
    TempDir dir;
    write_project(dir, constituents, erosion_card);
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.out;
    return dir.read("run.sum");
}

TEST(LakeNetwork, ChannelSandAndWashLoadThatReachTheLakeAreBooked) {
    const std::string sum = run_summary(false);
    const std::string block = between(sum, "Channel sediment routing mass quantities:", "Overall channel sediment");
    ASSERT_FALSE(block.empty()) << sum;
    // Sand: what was in the beds and came in, against what is left, left at
    // the outlet and settled in the lake.
    const double initial = only(block, "Initial quantity of sand in channels:");
    const double sand_in = only(block, "Total sand transported into channels:");
    const double sand_lake = only(block, "Total sand settled in lakes:");
    const double sand_out =
        only(block, "Final volume of sand in channels:") + only(block, "Total sand runoff at watershed outlet:") +
        sand_lake;
    EXPECT_GT(sand_lake, 1.0) << block;  // the lake takes what link 1 carries
    EXPECT_NEAR(initial + sand_in, sand_out, 0.01 * (initial + sand_in)) << block;
    // Wash load: in = remaining + outlet + settled in the lake.
    const double wash_in = only(block, "Total wash-load (silt+clay) into channels:");
    const double wash_out = only(block, "Total wash-load remaining in suspension:") +
                            only(block, "Total wash-load runoff at watershed outlet:") +
                            only(block, "Total wash-load settled in lakes:");
    EXPECT_GT(wash_in, 0.1) << block;
    EXPECT_NEAR(wash_in, wash_out, 0.01 * wash_in + 0.05) << block;
}

// Every constituent block, event and run, summed from its printed terms.
void expect_blocks_close(const std::string& sum) {
    const auto blocks = verification_testing::printed_blocks(sum);
    ASSERT_FALSE(blocks.empty()) << sum;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const verification_testing::printed_block& p = blocks[b];
        SCOPED_TRACE("block " + std::to_string(b + 1) + " after \"" + p.heading + "\"");
        EXPECT_NEAR(p.in, p.out, 0.01 * p.in + 0.03) << p.error << "\n" << sum;
        if (p.out > 0.005) {
            EXPECT_GT(p.in, 0.005) << p.error;
        }
    }
}

TEST(LakeNetwork, ChannelConstituentsCloseOnTheSameNetwork) {
    {
        SCOPED_TRACE("erosion mode 1");
        const std::string sum = run_summary(true);
        // The sediment still closes beside the constituents.
        const std::string sediment =
            between(sum, "Channel sediment routing mass quantities:", "Overall channel sediment");
        const double sand_in = only(sediment, "Initial quantity of sand in channels:") +
                               only(sediment, "Total sand transported into channels:");
        const double sand_out = only(sediment, "Final volume of sand in channels:") +
                                only(sediment, "Total sand runoff at watershed outlet:") +
                                only(sediment, "Total sand settled in lakes:");
        EXPECT_NEAR(sand_in, sand_out, 0.01 * sand_in) << sediment;
        expect_blocks_close(sum);
    }
    {
        // The size classes travel as constituents, through the lake too.
        SCOPED_TRACE("erosion mode 2");
        expect_blocks_close(run_summary(true, 12));
    }
}

// Rain with a tracer on the plane runs down the slopes beside the lake onto
// its cells: in both erosion modes the overland block sends that tracer to
// the lake, the lake block gains the same mass from the overland, and every
// block, the global one too, closes from its printed terms.
TEST(LakeNetwork, OverlandTracerThatRunsOntoTheLakeGoesToTheLake) {
    for (const int card : {2, 12}) {
        SCOPED_TRACE("SOIL_EROSION " + std::to_string(card));
        const std::string sum = run_summary(true, card);
        const std::string overland = between(sum, "Overland Contaminant", "Contam mass balance error");
        const std::string lake = between(sum, "Initial Mass in Lakes", "Contam mass balance error");
        ASSERT_FALSE(overland.empty()) << sum;
        ASSERT_FALSE(lake.empty()) << sum;
        const double to_lake = values_after(overland, "Flux to lake").at(0);
        const double from_overland = values_after(lake, "Mass gain from overland").at(0);
        EXPECT_GT(to_lake, 0.1) << overland;
        EXPECT_NEAR(to_lake, from_overland, 0.011) << overland << lake;
        const double rain = values_after(overland, "Precipitation mass gain").at(0);
        const double kept = values_after(overland, "Final Mass on Overland").at(0) +
                            values_after(overland, "Mass loss to infiltration").at(0) +
                            values_after(overland, "Mass loss to stream").at(0) + to_lake;
        EXPECT_NEAR(rain, kept, 0.01 * rain) << overland;
        expect_blocks_close(sum);
    }
}

// In erosion mode 2 the size classes run onto the lake cells as onto any
// other: with water standing on every cell from the start and heavy rain, a
// run that ends while the clay is still suspended leaves some of it over the
// lake cells, and that mass is the overland's, so the class blocks of the
// event, of the run and of the whole watershed close.
TEST(LakeNetwork, SizeClassesOverTheLakeCellsStayInTheOverlandBooks) {
    TempDir dir;
    write_project(dir, true, 12);
    std::string depth = header;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) depth += std::string("0.05") + (c < cols ? " " : "\n");
    dir.write("init.map", depth);
    std::string prj = dir.read("run.prj");
    prj.replace(prj.find("TOT_TIME 120"), 12, "TOT_TIME 20");
    prj.replace(prj.find("RAIN_INTENSITY 30"), 17, "RAIN_INTENSITY 100");
    dir.write("run.prj", prj + "OV_INIT_DEPTH init.map\n");
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    ASSERT_EQ(result.exit_code, 0) << result.out;
    const std::string sum = dir.read("run.sum");
    const std::string clay = between(sum, "Overland Contaminant Transport Summary for Sediment Size     2",
                                     "Contam mass balance error");
    EXPECT_GT(values_after(clay, "Final Mass on Overland").at(0), 10.0) << sum;
    expect_blocks_close(sum);
}

}  // namespace
