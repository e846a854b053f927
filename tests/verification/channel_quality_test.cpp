// Whole runs of zorva with a contaminant carried off a plane into one channel
// link and routed down it: the channel's transport summary closes (what the
// land gave = what left at the outlet + what is still in the channel), the
// concentrations at a hydrograph location are written, and the run repeated
// in one process writes the same files. With infiltration every block, the
// global one included, closes from its printed terms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "erosion_summary.h"
#include "repeat_run.h"
#include "support/test_support.h"

namespace {

using testing_support::run_program;
using testing_support::TempDir;

const std::string header = "north: 150\nsouth: 0\neast: 150\nwest: 0\nrows: 5\ncols: 5\n";

std::string uniform_map(const std::string& value) {
    std::string rows;
    for (int r = 0; r < 5; ++r) rows += value + " " + value + " " + value + " " + value + " " + value + "\n";
    return header + rows;
}

// A 5 x 5 plane draining into a six-node link along its middle row; rain of
// 50 g/m3 on water holding 100 g/m3 at the start; `cards` are added to the project.
void write_project(const TempDir& dir, const std::string& cards = "") {
    dir.write("run.msk", uniform_map("1"));
    dir.write("run.idx", uniform_map("1"));
    dir.write("run.ele", header +
                             "12.0 11.8 11.6 11.4 11.2\n11.5 11.3 11.1 10.9 10.7\n11.0 10.8 10.6 10.4 10.2\n"
                             "11.5 11.3 11.1 10.9 10.7\n12.0 11.8 11.6 11.4 11.2\n");
    dir.write("run.cif", "ZORVA_CHAN\nALPHA 1.0\nBETA 1.0\nTHETA 0.7\nLINKS 1\nMAXNODES 6\n"
                         "CONNECT 1 0 0\nLINK 1\nDX 30.0\nNODES 6\nTRAPEZOID\nMANNINGS_N 0.035\n"
                         "NODE 1\nXSEC\nBOTTOM_WIDTH 2.0\nBANKFULL_DEPTH 1.00\nSIDE_SLOPE 1.0\n"
                         "ELEV 10.0\nNODE 2\nELEV 9.8\nNODE 3\nELEV 9.6\nNODE 4\nELEV 9.4\nNODE 5\nELEV 9.2\n"
                         "NODE 6\nELEV 9.0\n");
    std::string cells = "GRIDSTREAMFILE\nSTREAMCELLS 5\n";
    for (int c = 1; c <= 5; ++c)
        cells += "CELLIJ 3 " + std::to_string(c) + "\nNUMNODES 1\nLINKNODE 1 " + std::to_string(c) + " 1.0000\n";
    dir.write("run.gst", cells);
    char row[200];
    std::snprintf(row, sizeof row, "%-6d%-80s0 %.6f 0 0 0 %.6f\n", 1, "plane", 0.0, 100.0);
    dir.write("run.cmt", std::string("ZORVA_INDEX_MAP_TABLES\nINDEX_MAP run.idx \"A\"\nCONTAMINANT_TRANSPORT\n"
                                     "NUM_CONTAM 1\n\"Tracer\" \"A\" \"tracer.out\"\nPRECIP_CONC 50.0\nNUM_IDS 1\n"
                                     "id description values\n") +
                             row);
    dir.write("run.loc", "1\n1 4\n");
    dir.write("run.prj",
              "ZORVAPROJECT\nROWS 5\nCOLS 5\nGRIDSIZE 30\nTIMESTEP 10\nTOT_TIME 120\nRAIN_INTENSITY 20\n"
              "RAIN_DURATION 30\nSTART_DATE 2004 7 15\nSTART_TIME 6 0\nHYD_FREQ 5\nOUTSLOPE 0.01\nOUTROW 3\n"
              "OUTCOL 5\nWATERSHED_MASK run.msk\nELEVATION run.ele\nPRECIP_UNIF\nMANNING_N 0.05\nSUMMARY run.sum\n"
              "OUTLET_HYDRO run.otl\nOVERTYPE explicit\nCHAN_EXPLIC\nCHANNEL_INPUT run.cif\nNON_ORTHO_CHANNELS\n"
              "STREAM_CELL run.gst\nMAPPING_TABLE run.cmt\nOV_CON_TRANS\nCHAN_CON_TRANS\n"
              "IN_HYD_LOCATION run.loc\nOUT_HYD_LOCATION q.out\nOUT_CON_LOCATION c.out\n" +
                  cards);
}

// The number after the last line of the summary starting with `label`.
double last_value(const std::string& sum, const std::string& label) {
    std::istringstream in(sum);
    std::string line;
    double v = -1e300;
    while (std::getline(in, line))
        if (line.rfind(label, 0) == 0) v = std::strtod(line.c_str() + label.size(), nullptr);
    EXPECT_GT(v, -1e300) << label << " not in\n" << sum;
    return v;
}

TEST(ChannelQuality, ContaminantFromTheLandLeavesThroughTheChannelAndIsAccountedFor) {
    TempDir dir;
    write_project(dir);
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    ASSERT_EQ(result.exit_code, 0) << result.out;
    const std::string sum = dir.read("run.sum");
    ASSERT_NE(sum.find("Channel Transport Summaries"), std::string::npos) << sum;
    const double gained = last_value(sum, "Mass gain from overland");
    const double outlet = last_value(sum, "Outlet mass flux");
    const double left = last_value(sum, "Final Mass in Channels");
    EXPECT_GT(gained, 1.0);
    EXPECT_GT(outlet, 0.5 * gained);
    EXPECT_NEAR(gained, outlet + left, 0.001 * gained + 0.01);
    EXPECT_NEAR(last_value(sum, "Contam mass balance error"), 0.0, 0.1);

    // One row per five minutes: the time and the tracer's concentration at node 4.
    std::istringstream rows(dir.read("c.out"));
    std::string line;
    int n = 0;
    double highest = 0.0;
    while (std::getline(rows, line)) {
        std::istringstream cols(line);
        double t = 0.0, c = 0.0;
        ASSERT_TRUE(cols >> t >> c) << line;
        highest = std::max(highest, c);
        ++n;
    }
    EXPECT_GT(n, 10);
    EXPECT_GT(highest, 1.0);
}

// The mass the rain water carries into the soil leaves the watershed: the
// global block prints it beside its other terms.
TEST(ChannelQuality, WithInfiltrationEveryBlockClosesFromItsPrintedTerms) {
    TempDir dir;
    write_project(dir, "GREEN_AMPT\nCONDUCTIVITY run.k\nCAPILLARY run.cap\nPOROSITY run.por\nMOISTURE run.moi\n");
    for (const auto& [name, value] : {std::pair{"run.k", "1.0"}, {"run.cap", "10.0"}, {"run.por", "0.45"},
                                      {"run.moi", "0.20"}})
        dir.write(name, uniform_map(value));
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    ASSERT_EQ(result.exit_code, 0) << result.out;
    const std::string sum = dir.read("run.sum");
    const std::string global = verification_testing::between(sum, "Global Transport Summaries", "balance error");
    EXPECT_GT(last_value(global, "Mass loss to infiltration"), 0.5) << global;
    // The event's overland and channel blocks, the run's and the global one.
    EXPECT_EQ(verification_testing::expect_every_block_closes(sum), 5u);
}

TEST(ChannelQuality, SameProjectTwiceInOneProcessWritesTheSameFiles) {
    TempDir dir;
    write_project(dir);
    const auto first = verification_testing::expect_same_files_twice(dir, "run.prj");
    ASSERT_TRUE(first.count("c.out"));
}

}  // namespace
