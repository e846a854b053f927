// End-to-end runs of the model program on small projects: what it prints
// while reading the project, setting up and checking the cards, and the exit
// status of a run that stops on a fatal error.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace {

using testing_support::run_program;
using testing_support::TempDir;

// These 17 lines are shared by all the tests, which append the roughness and file cards they need.
// The carriage return after ROWS 3 checks that such line ends are accepted, and the unknown card
// in mixed case comes back in lower case in the warning.
const std::string cards =
    "ZORVAPROJECT\n"
    "# a small uniform-rain project\n"
    "ROWS 3\r\nCOLS 3\nGRIDSIZE 30\nTIMESTEP 30\nTOT_TIME 60\nRAIN_INTENSITY 10\nRAIN_DURATION 30\n"
    "START_DATE 2004 7 15\nSTART_TIME 6 0\nHYD_FREQ 5\nOUTROW 2\nOUTCOL 2\nOUTSLOPE 0.01\n"
    "Mystery_Card 1\nUNITS 0\n";

TEST(ProjectRun, ConflictingCardsStopTheRunWithTheCatalogueMessage) {
    TempDir dir;
    // Both MANNING_N and ROUGHNESS are given, and two HMET cards as well. The roughness conflict
    // must be the first error printed.
    dir.write("run.prj", cards + "MANNING_N 0.05\nROUGHNESS r.map\nHMET_SAMSON a\nHMET_RUVO b\n");
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    EXPECT_EQ(result.exit_code, 1);
    const std::string expected =
        "Serial version of ZORVA starting...\n"
        "reading run parameters from project file: run.prj\n"
        "Warning: unknown card found in the project file: mystery_card\n"
        "Units flag = 0\n"
        "finished reading project file\n"
        "\nError: You have specified both spatially-varied and uniform Manning roughness\n"
        "using both the ROUGHNESS and MANNING_N project file cards.  Only one of\n"
        "these may be specified.  Select only one option.\n";
    // Only the start of the output is compared, from its very first character, so an extra or
    // reordered message before the error fails the test while later text is free.
    EXPECT_EQ(result.out.substr(0, expected.size()), expected) << result.out;
    // The time itself varies between runs, so just its label is looked for. The label and the time
    // file are expected even though the run stopped on an error.
    EXPECT_NE(result.out.find("Run time:"), std::string::npos);
    EXPECT_TRUE(dir.exists("out_time.dat"));
}

TEST(ProjectRun, OverlongNameStopsTheRunBeforeTheSetUp) {
    TempDir dir;
    dir.write("run.prj", cards + "SUMMARY " + std::string(200, 's') + "\nMANNING_N 0.05\nROUGHNESS r\n");
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find("Error: the value of card SUMMARY on line 18 of project file run.prj is longer "
                              "than 127 characters.\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("finished reading project file"), std::string::npos);
    EXPECT_EQ(result.out.find("Manning"), std::string::npos);  // no later check ran
}

// A project with its maps gets through the cards, the maps and the cell
// connectivity and starts its rain.
TEST(ProjectRun, ValidProjectIsReadSetUpAndConnected) {
    TempDir dir;
    const std::string header = "north: 90\nsouth: 0\neast: 90\nwest: 0\nrows: 3\ncols: 3\n";
    dir.write("run.msk", header + "0 1 0\n1 1 1\n0 1 0\n");
    dir.write("run.ele", header + "3 2 3\n2 1.5 2\n3 1 3\n");
    // Uniform rain takes its intensity and duration from the shared cards. With MANNING_N alone
    // there is no roughness conflict, so the run gets past the check that stops the first test.
    dir.write("run.prj", cards + "WATERSHED_MASK run.msk\nELEVATION run.ele\nPRECIP_UNIF\nMANNING_N 0.05\n"
                         "SUMMARY run.sum\nOUTLET_HYDRO run.otl\n");
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    // Cells are numbered row by row inside the mask: row 1 holds cell 1 and row 2 holds cells 2, 3
    // and 4. The outlet at row 2, column 2 is therefore cell 3 of 5.
    const std::string expected =
        "Serial version of ZORVA starting...\n"
        "reading run parameters from project file: run.prj\n"
        "Warning: unknown card found in the project file: mystery_card\n"
        "Units flag = 0\n"
        "finished reading project file\n"
        "Warning: Write solution time step not specified, defaulting to 6 hours.\n"
        "reading watershed mask from file: run.msk\n"
        "number of grid cells in watershed: 5\n"
        "reading elevation map from file: run.ele\n"
        "outlet is in grid cell: 3\n"
        "building cell to cell connectivity information\n"
        "using precipitation data from file: \n";
    // The comparison ends where the rain starts, so this test says nothing about the time loop or
    // the exit status.
    EXPECT_EQ(result.out.substr(0, expected.size()), expected) << result.out;
}

}  // namespace
