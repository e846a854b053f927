// End-to-end runs of the model program on a small project whose rain comes
// from a precipitation file: the start-up pass reads every event (or stops
// naming the file and line of a bad one); overland lakes and low spots are
// read from their card files.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace {

using testing_support::run_program;
using testing_support::TempDir;

// A 90 by 90 extent over 3 rows and 3 columns gives 30 by 30 cells, so it has to agree with ROWS,
// COLS and GRIDSIZE in the project below. Every map built on it must follow with three rows of
// three values.
const std::string map_header = "north: 90\nsouth: 0\neast: 90\nwest: 0\nrows: 3\ncols: 3\n";

// There is no LONG_TERM card, which the first-event-only message in the first test depends on. The
// text ends with a newline so that a test can append further cards.
const std::string project =
    "ZORVAPROJECT\nROWS 3\nCOLS 3\nGRIDSIZE 30\nTIMESTEP 30\nTOT_TIME 60\nSTART_DATE 2004 7 15\n"
    "START_TIME 6 0\nHYD_FREQ 5\nMAP_FREQ 60\nOUTROW 2\nOUTCOL 2\nOUTSLOPE 0.01\nWATERSHED_MASK run.msk\n"
    "ELEVATION run.ele\nMANNING_N 0.05\nSUMMARY run.sum\nOUTLET_HYDRO run.otl\nPRECIP_FILE run.gag\n";

// The mask keeps a cross of five cells, and the outlet at row 2, column 2 is its centre.
void write_maps(const TempDir& dir) {
    dir.write("run.msk", map_header + "0 1 0\n1 1 1\n0 1 0\n");
    dir.write("run.ele", map_header + "3 2 3\n2 1.5 2\n3 1 3\n");
}

// The second event gives NRPDS before NRGAG on a single line, so finding two events also shows
// that neither the order nor the line breaks of these cards matter.
const std::string two_events =
    "EVENT first storm\nNRGAG 1\nNRPDS 2\nCOORD 45 45\nGAGES 2004 7 15 6 0 1.0\nGAGES 2004 7 15 6 30 2.0\n"
    "EVENT second storm\nNRPDS 1 NRGAG 1\nCOORD 45 45\nGAGES 2004 7 16 6 0 0.5\n";

TEST(PrecipRun, EventsAreReadAtStartUp) {
    TempDir dir;
    write_maps(dir);
    dir.write("run.gag", two_events);
    dir.write("run.prj", project);
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    // The messages are matched as one block, so their order is fixed as well as their wording.
    EXPECT_NE(result.out.find("building cell to cell connectivity information\n"
                              "using precipitation data from file: run.gag\n"
                              "End of precipitation input file reached.\n"
                              "Precip. file contains 2 events, simulating first event only\n"
                              "because LONG_TERM project file card not set in project file.\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("asks for precipitation"), std::string::npos) << result.out;
    EXPECT_NE(dir.read("run.sum").find("using precipitation data from file: run.gag\n"), std::string::npos);
}

TEST(PrecipRun, BadEventStopsTheRunNamingFileAndLine) {
    TempDir dir;
    write_maps(dir);
    // The depth is a word instead of a number, on the fifth line of the file, in the first record
    // and for the first gage. The expected message repeats all three positions.
    dir.write("run.gag", "EVENT e\nNRGAG 1\nNRPDS 1\nCOORD 45 45\nGAGES 2004 7 15 6 0 one\n");
    dir.write("run.prj", project);
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find("\n check out gage input for precip record 1\n look at gage 1 \n"
                              "(precipitation file run.gag, line 5)\n"
                              "Unexpected end of file in rain gage data file.\n"),
              std::string::npos)
        << result.out;
}

TEST(PrecipRun, OverlandLakeFileIsRead) {
    TempDir dir;
    write_maps(dir);
    dir.write("run.gag", two_events);
    // Lake number 1 covers the top and centre cells of the cross, both inside the mask, and
    // matches the LAKE 1 line of the lake file.
    dir.write("lake.map", map_header + "0 1 0\n0 1 0\n0 0 0\n");
    dir.write("lake.txt", "ZORVA_OVERLAND_LAKE_FILE\nLAKE 1 3.5 0\n");
    dir.write("run.prj", project + "OVERLAND_LAKE_MAP lake.map\nOVERLAND_LAKE_FILE lake.txt\n");
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    EXPECT_NE(result.out.find("1   Elev: 3.50   Volume: 0.00\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Precip. file contains 2 events"), std::string::npos) << result.out;
}

}  // namespace
