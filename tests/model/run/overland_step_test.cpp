// The overland step in whole runs of the model program: a router that breaks
// down stops the run before its numbers reach the outlet hydrograph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/support/test_support.h"

namespace {

using testing_support::run_program;
using testing_support::TempDir;

const std::string strip_header = "north: 10\nsouth: 0\neast: 100\nwest: 0\nrows: 1\ncols: 10\n";

// A strip of ten 10 m cells falling 5 m from cell to cell under 50 mm/h of
// rain, routed by the predictor-corrector with a step far too long for it;
// `cards` end the project file.
void write_strip(const TempDir& dir, const std::string& cards) {
    dir.write("strip.msk", strip_header + "1 1 1 1 1 1 1 1 1 1\n");
    dir.write("strip.ele", strip_header + "100 95 90 85 80 75 70 65 60 55\n");
    dir.write("strip.prj",
              "ZORVAPROJECT\nWATERSHED_MASK strip.msk\nELEVATION strip.ele\nROWS 1\nCOLS 10\nGRIDSIZE 10\n"
              "OUTROW 1\nOUTCOL 10\nOUTSLOPE 0.01\nTOT_TIME 120\nTIMESTEP 120\nHYD_FREQ 2\n"
              "START_DATE 2004 7 15\nSTART_TIME 6 0\nPRECIP_UNIF\nRAIN_INTENSITY 50\nRAIN_DURATION 60\n"
              "MANNING_N 0.03\nOVERTYPE ade-pc\nSUMMARY strip.sum\nOUTLET_HYDRO strip.otl\n" +
                  cards);
}

// The largest discharge of an outlet hydrograph.
double largest_discharge(const std::string& hydrograph) {
    std::istringstream rows(hydrograph);
    std::string row;
    double most = 0.0;
    while (std::getline(rows, row)) {
        double minute = 0.0, q = 0.0;
        EXPECT_TRUE(std::istringstream(row) >> minute >> q) << row;
        most = std::max(most, q);
    }
    return most;
}

// The number printed after `label` in `text`, NaN when absent.
double number_after(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    EXPECT_NE(at, std::string::npos) << label << " not in:\n" << text;
    return at == std::string::npos ? std::nan("") : std::strtod(text.c_str() + at + label.size(), nullptr);
}

// With an overland lake at the head of the strip the predictor-corrector
// once routed each step in one pass, unchecked, took from the cells more than
// they held and broke down. It now routes such a step in sub-steps: the run
// ends with its balances checked at every step.
TEST(OverlandStepRun, SteepStripBelowALakeRoutesInSubStepsToItsEnd) {
    TempDir dir;
    write_strip(dir, "OVERLAND_LAKE_MAP lake.map\nOVERLAND_LAKE_FILE lake.txt\n");
    dir.write("lake.map", strip_header + "1 0 0 0 0 0 0 0 0 0\n");
    dir.write("lake.txt", "ZORVA_OVERLAND_LAKE_FILE\nLAKE 1 100.5 0\n");
    const auto result = run_program(ZORVA_BIN, "strip.prj", dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_EQ(result.out.find("Error:"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Balance checked at every step"), std::string::npos) << result.out;
    // The rain alone brings 0.014 m3/s.
    EXPECT_LT(largest_discharge(dir.read("strip.otl")), 1.0);
}

// The explicit router beside an overland lake routes each step in one pass,
// unchecked; on the steep strip draining into a lake at its foot that pass
// took from a cell more than it held and the run broke down at its fourth
// step. Such a step is routed again in tested sub-steps: the run ends, and
// the lake takes all the rain the strip got.
TEST(OverlandStepRun, SteepStripIntoAnOverlandLakeRoutesExplicitlyToItsEnd) {
    TempDir dir;
    write_strip(dir, "OVERLAND_LAKE_MAP lake.map\nOVERLAND_LAKE_FILE lake.txt\nOVERTYPE explicit\n");
    dir.write("lake.map", strip_header + "0 0 0 0 0 0 0 0 0 1\n");
    dir.write("lake.txt", "ZORVA_OVERLAND_LAKE_FILE\nLAKE 1 55.5 0\n");
    const auto result = run_program(ZORVA_BIN, "strip.prj", dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_EQ(result.out.find("Error:"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Balance checked at every step"), std::string::npos) << result.out;
    // 50 mm of rain on ten cells of 100 m2.
    const std::string summary = dir.read("strip.sum");
    EXPECT_NEAR(number_after(summary, "Volume of flow into overland lakes:"), 50.0, 0.05) << summary;
    EXPECT_NEAR(number_after(summary, "Overall mass balance error ="), 0.0, 1e-4) << summary;
}

// 5 x 5 cells of 30 m falling 10 m from cell to cell toward the south-east
// corner under 200 mm/h for half an hour (1.25 m3/s), routed by the
// predictor-corrector in one-minute steps.
void write_steep_plane(const TempDir& dir) {
    const std::string header = "north: 150\nsouth: 0\neast: 150\nwest: 0\nrows: 5\ncols: 5\n";
    std::string mask = header, elevation = header;
    for (int r = 0; r < 5; ++r) {
        mask += "1 1 1 1 1\n";
        for (int c = 0; c < 5; ++c) elevation += std::to_string(100 - 10 * (r + c)) + (c == 4 ? "\n" : " ");
    }
    dir.write("strip.msk", mask);
    dir.write("strip.ele", elevation);
    dir.write("strip.prj",
              "ZORVAPROJECT\nWATERSHED_MASK strip.msk\nELEVATION strip.ele\nROWS 5\nCOLS 5\nGRIDSIZE 30\n"
              "OUTROW 5\nOUTCOL 5\nOUTSLOPE 0.01\nTOT_TIME 120\nTIMESTEP 60\nHYD_FREQ 5\n"
              "START_DATE 2004 7 15\nSTART_TIME 6 0\nPRECIP_UNIF\nRAIN_INTENSITY 200\nRAIN_DURATION 30\n"
              "MANNING_N 0.05\nOVERTYPE ade-pc\nSUMMARY strip.sum\nOUTLET_HYDRO strip.otl\n");
}

// On a grid without lakes the predictor-corrector rejects a step that would
// take from a cell more water than it holds and routes it again in halved
// sub-steps, so it has no negative depths to raise to zero: the steep strip
// and the steep plane, whose steps are far too long for one pass, run to
// their end with no clean-up water and closed balances.
TEST(OverlandStepRun, PredictorCorrectorHalvesItsStepBeforeDepthsGoNegative) {
    struct row {
        const char* name;
        void (*write)(const TempDir&);
        double peak;  // above any sound discharge (m3/s)
    };
    for (const row& r : {row{"strip", [](const TempDir& d) { write_strip(d, ""); }, 0.05},
                         row{"plane", write_steep_plane, 2.0}}) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        r.write(dir);
        const auto result = run_program(ZORVA_BIN, "strip.prj", dir.path());
        EXPECT_EQ(result.exit_code, 0) << result.out;
        if (result.exit_code != 0) continue;
        const std::string sum = dir.read("strip.sum");
        EXPECT_NEAR(number_after(sum, "mass cleanup error from overland:"), 0.0, 1e-6);
        EXPECT_NEAR(number_after(sum, "mass conservation error:"), 0.0, 1e-5);
        EXPECT_NEAR(number_after(sum, "Overall mass balance error ="), 0.0, 1e-5);
        EXPECT_LT(largest_discharge(dir.read("strip.otl")), r.peak);
    }
}

}  // namespace
