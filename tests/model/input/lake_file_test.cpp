// Tests of the overland lake file and low-spot file readers: cards filled by
// number and in file order, the header tests, the count checks and the
// refusal of bad cards naming file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/core/error_record.h"
#include "model/input/surface_files.h"
#include "model_test_support.h"

namespace {

using namespace zorva;
using model_testing::open_text;
using testing_support::console_of;
using testing_support::TempDir;

// The two streams are kept apart because the lake reader uses both: header and count failures are
// expected in err, card echoes and refused cards in out.
struct run_output {
    std::string out, err;
};

// Runs `call` with a clear error record and captures both streams.
template <class Call>
run_output capture(Call call) {
    // The error record is global and keeps its fatal mark, so without this a failure of one case
    // would still show in the next.
    clear_error(err_rec);
    run_output r;
    // Stderr capture opens before the call and is collected after console_of has returned its
    // text. GoogleTest allows a single stderr capture at a time, so calls of capture cannot be
    // nested.
    testing::internal::CaptureStderr();
    r.out = console_of(call);
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

// Writes `text` to a temporary file, sizes the lake table and runs the reader on it under capture.
// The file handle is declared after the directory and therefore goes first, before the directory
// is removed.
run_output read_lakes(const std::string& text, int expected, std::vector<lake_row>& lakes) {
    TempDir dir;
    auto f = open_text(dir, "lakes.txt", text);
    // Lakes are indexed by their number from 1, so two expected lakes need three rows. The assign
    // also wipes whatever an earlier read left in the vector.
    lakes.assign(static_cast<std::size_t>(expected) + 1, lake_row{});
    return capture([&] { read_lake_file(lakes, f.get(), "lakes.txt", 1, expected); });
}

TEST(LakeFile, CardsInAnyOrderFillTheirLakes) {
    std::vector<lake_row> lakes;
    // Lake 2 comes before lake 1, the card word appears in both cases, a comment stands between
    // the cards and one volume has an exponent; none of this may disturb the result.
    const auto r = read_lakes("ZORVA_OVERLAND_LAKE_FILE\nlake 2 101.5 300\n# a comment\nLAKE 1 99.25 1e3\n", 2,
                              lakes);
    EXPECT_EQ(err_rec.fatal, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "1   Elev: 101.50   Volume: 300.00\n2   Elev: 99.25   Volume: 1000.00\n");
    // The one elevation on the card sets both init_stage and stage, so the run starts at the
    // initial level.
    EXPECT_DOUBLE_EQ(lakes[1].init_stage, 99.25);
    EXPECT_DOUBLE_EQ(lakes[1].stage, 99.25);
    EXPECT_DOUBLE_EQ(lakes[1].volume, 1000.0);
    EXPECT_DOUBLE_EQ(lakes[2].init_stage, 101.5);
    EXPECT_DOUBLE_EQ(lakes[2].volume, 300.0);
}

TEST(LakeFile, HeaderAndCountFailures) {
    // One faulty file, the number of lakes the map is said to hold, and the complete stderr text
    // that must result.
    struct bad_case {
        std::string text;
        int expected;
        std::string err;
    };
    // The cases fail at successive stages: a wrong first line, a right first line with no card
    // after it, and three good cards where four lakes are expected. The lower-case first line is
    // accepted in the last two.
    const std::vector<bad_case> cases = {
        {"LAKES\nLAKE 1 1 1\n", 1,
         "The overland lake input data file doesn't start with\n ZORVA_OVERLAND_LAKE_FILE card.\n"
         "The file format is invalid.  Program terminated.\n"},
        {"zorva_overland_lake_file\n", 1,
         "Premature end-of-file in the overland lake input data file.\n"
         "No LAKE cards encountered before end of file.\nProgram terminated.\n"},
        {"zorva_overland_lake_file\nLAKE 1 1 1\nLAKE 2 1 1\nLAKE 3 1 1\n", 4,
         "Incorrect number of LAKE cards in the overland lake input data file.\n"
         "Expected 4 LAKE cards, read 3\nProgram terminated.\n"},
    };
    for (const auto& c : cases) {
        std::vector<lake_row> lakes;
        const auto r = read_lakes(c.text, c.expected, lakes);
        // Compared as a whole, so an additional or missing line on stderr fails the case too.
        EXPECT_EQ(r.err, c.err) << c.text;
        EXPECT_EQ(err_rec.fatal, 1) << c.text;
    }
}

// A lake number outside the map's lakes or given twice, and a value that is
// missing or not a number, stop the run naming the file and the line.
TEST(LakeFile, BadCardsAreRefusedWithFileAndLine) {
    const std::string top = "zorva_overland_lake_file\nLAKE 1 10 5\n";
    // Messages may be given in part, since they are searched for and not compared whole. The last
    // card has 9 + 260 = 269 characters and must be refused for its length, before its long volume
    // is taken as a number.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"LAKE 3 10 5\n",
         "Error: the LAKE card on line 3 of file lakes.txt names lake 3; the overland lake map "
         "holds lakes 1 to 2.\n"},
        {"LAKE 0 10 5\n", "names lake 0;"},
        {"LAKE -1 10 5\n", "names lake -1;"},
        {"LAKE 1 10 5\n", "Error: the LAKE card on line 3 of file lakes.txt gives lake 1 a second time.\n"},
        {"LAKE 2 10\n", "Error: the LAKE card on line 3 of file lakes.txt has no volume.\n"},
        {"LAKE 2 ten 5\n",
         "Error: the water-surface elevation of the LAKE card on line 3 of file lakes.txt is not a number: ten\n"},
        {"LAKE two 1 5\n", "lake number of the LAKE card on line 3"},
        {"LAKE 2 1 " + std::string(260, '5') + "\n",
         "Error: line 3 of file lakes.txt is longer than 255 characters.\n"},
    };
    for (const auto& [card, message] : cases) {
        std::vector<lake_row> lakes;
        const auto r = read_lakes(top + card, 2, lakes);
        // Refused cards are reported on stdout, unlike the header and count failures.
        EXPECT_NE(r.out.find(message), std::string::npos) << card << r.out;
        EXPECT_EQ(err_rec.fatal, 1) << card;
        EXPECT_EQ(r.err, "") << card;  // no count lines after a refused card
    }
}

TEST(LakeFile, CardWordTestRemovesTheWord) {
    std::string line = "  lAkE 3 1.0";
    // The result works like a string comparison: 0 means the line is a LAKE card and 1 means it is
    // not.
    EXPECT_EQ(is_lake_card(line), 0);
    EXPECT_EQ(line, "3 1.0");
    std::string other = "SPOT 1 2";
    EXPECT_EQ(is_lake_card(other), 1);
    // The first word is cut off even when it does not match, so a caller that wants to test the
    // line for another card must keep a copy.
    EXPECT_EQ(other, "1 2");
}

// Counterpart of read_lakes for low spots. The vector is passed as it is, because the reader sizes
// it itself and returns the number of cards in n.
run_output read_spots(const std::string& text, std::vector<low_spot>& spots, int& n) {
    TempDir dir;
    auto f = open_text(dir, "spots.txt", text);
    return capture([&] { read_lowspot_file(f.get(), "spots.txt", spots, n); });
}

TEST(LowspotFile, SpotCardsFillRecordsInFileOrder) {
    std::vector<low_spot> spots;
    int n = 0;
    // The line "note" between the two cards is skipped without an error, and the card word is
    // again accepted in lower case.
    const auto r = read_spots("LOWSPOT\nSPOT 2 3 4 0.5 101.25\nnote\nspot 1 1 8 1.0 99\n", spots, n);
    EXPECT_EQ(err_rec.fatal, 0) << r.out << r.err;
    ASSERT_EQ(n, 2);
    // Records count from 1, so two spots make a vector of 2 + 1 = 3 and entry 0 holds no card.
    ASSERT_EQ(spots.size(), 3u);
    EXPECT_EQ(spots[1].row, 2);
    EXPECT_EQ(spots[1].col, 3);
    EXPECT_EQ(spots[1].direction, 4);
    EXPECT_DOUBLE_EQ(spots[1].width_fraction, 0.5);
    EXPECT_DOUBLE_EQ(spots[1].elevation, 101.25);
    // A card carries five values: row, column, direction, width fraction and elevation. The
    // routing value is not among them and must be 0 after reading.
    EXPECT_DOUBLE_EQ(spots[1].routing_value, 0.0);
    EXPECT_EQ(spots[2].direction, 8);
    EXPECT_DOUBLE_EQ(spots[2].elevation, 99.0);
}

TEST(LowspotFile, FailuresStopTheRun) {
    // The first file has a valid card but the wrong first line, the second only a comment after
    // it. The third card has four of its five values, and the fourth has a word in the place of
    // the column.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"SPOT\nSPOT 1 1 1 1 1\n",
         "The lowspot input file: spots.txt does not start with the LOWSPOT card.\n"
         "The file format is invalid.  Program terminated.\n"},
        {"LOWSPOT\n# nothing\n",
         "Premature end-of-file in the lowspot input file.\nNo SPOT cards encountered before end of file.\n"
         "Program terminated.\n"},
        {"LOWSPOT\nSPOT 1 1 1 0.5\n", "Error: the SPOT card on line 2 of file spots.txt has no low-spot elevation.\n"},
        {"LOWSPOT\nSPOT 1 x 1 0.5 2\n",
         "Error: the column of the SPOT card on line 2 of file spots.txt is not a number: x\n"},
    };
    for (const auto& [text, message] : cases) {
        std::vector<low_spot> spots;
        int n = 0;
        const auto r = read_spots(text, spots, n);
        // Both streams are joined, so a case need not say which one its message goes to.
        EXPECT_NE((r.out + r.err).find(message), std::string::npos) << text << r.out << r.err;
        EXPECT_EQ(err_rec.fatal, 1) << text;
        // No spot is counted when the run is stopped, so a caller looping from 1 to n does
        // nothing.
        EXPECT_EQ(n, 0) << text;
    }
}

}  // namespace
