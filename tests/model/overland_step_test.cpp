// The overland step in whole runs of the model program: a router that breaks
// down stops the run before its numbers reach the outlet hydrograph.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/test_support.h"

namespace {

using testing_support::run_program;
using testing_support::TempDir;

// A strip of ten 10 m cells falling 5 m from cell to cell under 50 mm/h of
// rain, routed by the predictor-corrector with a step far too long for it.
TEST(OverlandStepRun, BrokenDownRoutingStopsBeforeItsDischargeIsWritten) {
    TempDir dir;
    const std::string header = "north: 10\nsouth: 0\neast: 100\nwest: 0\nrows: 1\ncols: 10\n";
    dir.write("strip.msk", header + "1 1 1 1 1 1 1 1 1 1\n");
    dir.write("strip.ele", header + "100 95 90 85 80 75 70 65 60 55\n");
    dir.write("strip.prj",
              "ZORVAPROJECT\nWATERSHED_MASK strip.msk\nELEVATION strip.ele\nROWS 1\nCOLS 10\nGRIDSIZE 10\n"
              "OUTROW 1\nOUTCOL 10\nOUTSLOPE 0.01\nTOT_TIME 120\nTIMESTEP 120\nHYD_FREQ 2\n"
              "START_DATE 2004 7 15\nSTART_TIME 6 0\nPRECIP_UNIF\nRAIN_INTENSITY 50\nRAIN_DURATION 60\n"
              "MANNING_N 0.03\nOVERTYPE ade-pc\nSUMMARY strip.sum\nOUTLET_HYDRO strip.otl\n");
    const auto result = run_program(ZORVA_BIN, "strip.prj", dir.path());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find("Error: the overland routing broke down at step "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("it left grid cell "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("(OVERTYPE ade-pc)"), std::string::npos) << result.out;
    // The rain alone brings 0.014 m3/s: no row may carry the broken step's numbers.
    std::istringstream rows(dir.read("strip.otl"));
    std::string row;
    while (std::getline(rows, row)) {
        double minute = 0.0, q = 0.0;
        ASSERT_TRUE(std::istringstream(row) >> minute >> q) << row;
        EXPECT_LT(q, 1.0) << row;
    }
}

}  // namespace
