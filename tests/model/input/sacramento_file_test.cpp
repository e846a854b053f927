// The Sacramento parameter file (header, counted cards, limits with their
// warnings, refusals) and the topographic index of the watershed cells.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "grid_test_support.h"
#include "model/core/model_state.h"
#include "model/input/sacramento_file.h"
#include "model_test_support.h"

namespace {

using namespace zorva;
using grid_testing::make_state;
using grid_testing::number_mask;
using testing_support::TempDir;

// All seventeen counted cards; `extra` replaces or follows them.
std::string cards(const std::string& uztwc = "0.5", const std::string& tail = "") {
    // The storage cards such as uztwc are fractions of their capacity. UZFWM is in capitals to
    // show that the case of a card word does not matter. The tail goes in before the saved card,
    // so an added card is met while the reader is still counting, unless an earlier card is
    // removed to make room.
    return "uztwm 100\nUZFWM 50\nuzk 0.3\nzperc 40\nrexp 2\nlztwm 120\nlzfsm 60\nlzfpm 200\nlzsk 0.05\n"
           "lzpk 0.01\npfree 0.2\nuztwc " + uztwc + "\nuzfwc 0.5\nlztwc 0.5\nlzfsc 0.5\nlzfpc 0.5\n" + tail +
           "saved 10\n";
}

struct SacFixture : ::testing::Test {
    TempDir dir;
    std::unique_ptr<model_state> s = make_state(1, 1, 10.0);
    // The option holds the path that the error messages quote, so it must match the file that
    // read() writes.
    void SetUp() override { s->run.options.sacramento = dir.file("sac.txt").string(); }

    // Standard output and standard error of one read.
    std::string read(const std::string& text) {
        dir.write("sac.txt", text);
        auto fp = model_testing::open_text(dir, "sac.txt", text);
        testing::internal::CaptureStderr();
        const std::string out = testing_support::console_of([&] { read_sacramento_input(fp.get(), *s); });
        // Standard output comes first and standard error after it, whatever order they were
        // written in. An empty result therefore means silence on both streams.
        return out + testing::internal::GetCapturedStderr();
    }
};

TEST_F(SacFixture, CompleteFileGivesDepthsAndThePercolationBase) {
    const std::string out = read("ZORVA_SACRAMENTO_FILE v1\n# note\nnum_basins 3\nbasin 1\n" + cards());
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(s->soil.num_basins, 3);
    EXPECT_DOUBLE_EQ(s->soil.sac.uzfwm, 50.0);
    // The fraction 0.5 becomes a depth through its capacity: 0.5 * 100 = 50 for uztwc, and 0.5 *
    // 200 = 100 for lzfpc.
    EXPECT_DOUBLE_EQ(s->soil.sac.uztwc, 50.0);
    EXPECT_DOUBLE_EQ(s->soil.sac.lzfpc, 100.0);
    EXPECT_DOUBLE_EQ(s->soil.sac.saved, 10.0);
    // The percolation base adds both lower-zone drainage rates times their capacities: 0.05 * 60 +
    // 0.01 * 200 = 3 + 2 = 5.
    EXPECT_DOUBLE_EQ(s->soil.sac.sac_pbase, 0.05 * 60 + 0.01 * 200);
}

TEST_F(SacFixture, OutOfRangeValuesAreLimitedWithWarnings) {
    struct Case {
        std::string text;
        // A pointer to member lets each row of the table name the field it checks.
        double sac_params::*field;
        double value;
        const char* warning;
    };
    const std::string h = "ZORVA_SACRAMENTO\n";
    // A fraction above 1 is held at 0.99 and a negative one at 0.01, giving 99 and 1 for a
    // capacity of 100, while exactly 0 is accepted without a warning. The edited texts keep the
    // count at seventeen: the uzk case moves two cards behind saved, the lzsk case removes the ten
    // characters of "lzsk 0.05\n", and the last case cuts off the default saved card.
    const Case cases[] = {
        {h + cards("1.5"), &sac_params::uztwc, 99.0, "WARNING:uztwc changed!\n"},
        {h + cards("-0.2"), &sac_params::uztwc, 1.0, "WARNING:uztwc changed!\n"},
        {h + cards("0"), &sac_params::uztwc, 0.0, ""},
        {h + "uzk 1.01\n" + cards().substr(cards().find("zperc")) + "uztwm 100\nuzfwm 50\n", &sac_params::uzk, 0.5,
         "WARNING:uzk changed!\n"},
        {h + cards("0.5", "lzsk -0.1\n").replace(cards().find("lzsk"), 10, ""), &sac_params::lzsk, 0.05,
         "WARNING:lzsk changed!\n"},
        {h + cards("0.5", "saved 500\n").substr(0, cards("0.5", "saved 500\n").rfind("saved 10")), &sac_params::saved,
         100.0, "WARNING:saved changed!\n"},
    };
    for (const Case& c : cases) {
        // Resetting the parameters keeps a value from the previous case from satisfying the check.
        s->soil.sac = sac_params{};
        const std::string out = read(c.text);
        EXPECT_EQ(err_rec.fatal, 0) << c.text;
        EXPECT_DOUBLE_EQ(s->soil.sac.*c.field, c.value) << c.text;
        EXPECT_EQ(out, c.warning) << c.text;
    }
}

TEST_F(SacFixture, RefusedFilesPrintTheirLines) {
    const std::string header_lines =
        "The specified Sacramento model input parameter file does not\nhave the proper header: ZORVA_SACRAMENTO \n"
        "Program terminated in read_sacramento\n";
    // Sixteen cards, one short of the count at which the reader stops. It serves both the
    // end-of-file case and the duplicate case.
    const std::string no_saved = cards().substr(0, cards().rfind("saved"));
    // The header word must match in case, unlike the card words. In the duplicate case the second
    // uzk brings the count to seventeen while saved has not been seen, so a full count alone does
    // not prove a complete file. The value 1e300 is a valid number but does not fit an integer
    // basin count, hence a message of its own.
    const std::pair<std::string, std::string> cases[] = {
        {"zorva_sacramento\n" + cards(), header_lines},
        {"", header_lines},
        {"ZORVA_SACRAMENTO\n" + no_saved,
         "Premature end-of-file in the Sacramento parameter input file.\n"
         "The file should contain 21 parameters.  Only 16 parameters read.\n"
         "Program terminated in read_sacramento_input.\n"},
        {"ZORVA_SACRAMENTO\n" + no_saved + "uzk 0.4\nsaved 1\n",
         "Duplicate cards read in Sacramento parameter file.\nThere should be only 21 different cards in the file\n"
         "with no duplicates.\nProgram terminated in read_sacramento\n"},
        {"ZORVA_SACRAMENTO\nuztwm 1x0\n" + cards(),
         "Error: the value \"1x0\" on line 2 of Sacramento parameter file " + dir.file("sac.txt").string() +
             " is not a number.\n"},
        {"ZORVA_SACRAMENTO\nnum_basins 1e300\n" + cards(),
         "Error: the basin count on line 2 of Sacramento parameter file " + dir.file("sac.txt").string() +
             " is out of range.\n"},
    };
    for (const auto& [text, expected] : cases) {
        clear_error(err_rec);
        const std::string out = read(text);
        EXPECT_EQ(err_rec.fatal, 1) << text;
        EXPECT_EQ(err_rec.code, 0) << text;  // reported at once
        EXPECT_NE(out.find(expected), std::string::npos) << text << "\n" << out;
    }
}

TEST_F(SacFixture, CardsAfterTheSeventeenthAreNotRead) {
    // The unknown word uztwmx does not use up one of the seventeen places, otherwise saved would
    // be missed. The two cards at the end come after the count is full, so the basin count stays 0
    // and uztwm keeps 100.
    const std::string out = read("ZORVA_SACRAMENTO\nuztwmx 5\n" + cards() + "num_basins 7\nuztwm 1\n");
    EXPECT_EQ(err_rec.fatal, 0) << out;
    EXPECT_EQ(s->soil.num_basins, 0);
    EXPECT_DOUBLE_EQ(s->soil.sac.uztwm, 100.0);
}

TEST(SacramentoCardId, WordRemovedAndMatchedWhole) {
    // Leading blanks are skipped and the word has to match as a whole: uztwmx is unknown and gets
    // 20, the same as an empty line, although it begins with uztwm. The header word has the number
    // 0.
    const std::pair<std::string, int> cases[] = {
        {"  UZTWM 100", 1}, {"saved 3", 19}, {"uztwmx 1", 20}, {"   ", 20}, {"ZORVA_SACRAMENTO", 0}, {"basin 2", 18}};
    for (const auto& [text, code] : cases) {
        // The call shortens the string it is given, so it works on a copy and the table stays
        // intact.
        std::string line = text;
        EXPECT_EQ(sacramento_card_id(line), code) << text;
    }
    std::string line = "\tlzfpc\t0.25";
    sacramento_card_id(line);
    // The leading tab and the word are gone, but the separator stays, so what follows can be
    // parsed as a value with leading space.
    EXPECT_EQ(line, "\t0.25");
}

// A grid of `rows` x `cols` cells, those with elevation > -1 in the watershed.
struct TopoGrid {
    std::unique_ptr<model_state> s;
    TopoGrid(int rows, int cols, const std::vector<double>& elev) : s(make_state(rows, cols, 10.0)) {
        std::vector<std::pair<int, int>> cells;
        for (int i = 1; i <= rows; ++i)
            for (int j = 1; j <= cols; ++j)
                if (elev[static_cast<std::size_t>((i - 1) * cols + j - 1)] > -1.0) cells.emplace_back(i, j);
        // Numbering comes first because it sets ncells, which sizes both arrays, and fills
        // cell_number, which the loop below uses to place the elevations.
        number_mask(*s, cells);
        s->grid.elevation.assign_zero(static_cast<std::size_t>(s->grid.ncells));
        s->soil.cell_topo_index.assign_zero(static_cast<std::size_t>(s->grid.ncells));
        // The elevations arrive as a full grid counted from 0, row by row, and are stored by cell
        // number, so cells outside the watershed have no entry.
        for (auto [i, j] : cells)
            s->grid.elevation[s->grid.cell_number[i][j]] = elev[static_cast<std::size_t>((i - 1) * cols + j - 1)];
    }
    void run() {
        calc_topodex(s->grid.elevation, s->grid.cell_number, s->soil.cell_topo_index, s->grid.rows, s->grid.cols,
                     s->grid.gridsize);
    }
};

TEST(TopoIndex, FlatGridAndLoneCellGetTheFixedValue) {
    // Without a lower neighbour there is no slope to divide by, so the index cannot be computed
    // and a fixed value takes its place.
    TopoGrid flat(2, 3, {5, 5, 5, 5, 5, 5});
    flat.run();
    for (int c = 1; c <= 6; ++c) EXPECT_DOUBLE_EQ(flat.s->soil.cell_topo_index[c], 0.333) << c;
    // The eight cells at -5 are left out of the mask. The centre must not treat them as lower
    // ground, although their elevation is below its own.
    TopoGrid lone(3, 3, {-5, -5, -5, -5, 2, -5, -5, -5, -5});
    lone.run();
    EXPECT_DOUBLE_EQ(lone.s->soil.cell_topo_index[1], 0.333);
}

TEST(TopoIndex, EvenSlopeGrowsDownhill) {
    // Four rows falling 1 m per row to the south, three columns.
    TopoGrid plane(4, 3, {4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1});
    clear_error(err_rec);
    plane.run();
    EXPECT_EQ(err_rec.fatal, 0);
    const auto& ti = plane.s->soil.cell_topo_index;
    // The index r * 3 + 2 is the middle cell of row r, counted from 0: cells 2, 5, 8 and 11. Water
    // gathers from row to row while the slope stays the same, so the index must rise.
    for (int r = 0; r < 3; ++r) EXPECT_LT(ti[r * 3 + 2], ti[(r + 1) * 3 + 2]) << r;
    // A top-row middle cell passes its whole area to its three lower neighbours.
    const double d = 10.0;
    // Each lower neighbour adds its contour length times its slope: 0.5 * 10 * 1 / 10 = 0.5 to the
    // south and 0.25 for each of the two diagonals, so w is 1. The neighbours to the east and west
    // are level and add nothing.
    const double w = 0.5 * d * 1.0 / d + 2.0 * (0.25 * std::sqrt(2.0) * d * 1.0 / (std::sqrt(2.0) * d));
    // The top row receives no flow from above, so the area is one cell: ln(100 / 1), about 4.605.
    EXPECT_NEAR(ti[2], std::log(d * d / w), 1e-12);
}

}  // namespace
