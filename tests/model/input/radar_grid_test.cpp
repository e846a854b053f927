// Tests of the radar rainfall grids: the header, the pairing of watershed
// cells with radar cells, the values of one radar file and their copy onto
// the cells, and the failures that must stop a run rather than leave stale
// rain rates.
#include <gtest/gtest.h>

#include <string>

#include "grid_test_support.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/input/radar_grid.h"
#include "model_test_support.h"

namespace {

using namespace zorva;
using testing_support::console_of;
using testing_support::TempDir;

// A 2 x 3 model grid of 10 m cells, west edge 0, north edge 20, with five
// watershed cells (row 1 column 2 outside), rain rates allocated.
struct radar_fixture {
    TempDir dir;
    // The declaration order matters here: g is bound to a member of *s, so s has to be constructed
    // before it.
    std::unique_ptr<model_state> s = grid_testing::make_state(2, 3, 10.0);
    radar_grid_rec& g = s->precip.radar_grid;

    radar_fixture() {
        grid_testing::number_mask(*s, {{1, 1}, {1, 3}, {2, 1}, {2, 2}, {2, 3}});
        s->grid.map_rows = 2;
        s->grid.map_cols = 3;
        s->grid.grid_west = 0.0;
        s->grid.grid_north = 20.0;
        // The mask must be numbered first, because ncells sets the length of this array. The rates
        // start at zero, so a nonzero rate seen later came from the radar record.
        s->overland.rain_rate.assign_zero(static_cast<std::size_t>(s->grid.ncells));
    }
    std::string file(const std::string& name, const std::string& text) const { return dir.write(name, text).string(); }
};

// std::to_string prints a double with six decimals, so sizes such as 1e-300 would come out as
// 0.000000. A test that needs such extremes has to write its header by hand.
std::string radar_text(int cols, int rows, double xll, double yll, double size, const std::string& values) {
    return "ncols " + std::to_string(cols) + "\nnrows " + std::to_string(rows) + "\nxllcorner " + std::to_string(xll) +
           "\nyllcorner " + std::to_string(yll) + "\ncellsize " + std::to_string(size) + "\nNODATA_value -999\n" +
           values;
}

// Runs the whole chain in the order it depends on: the header fixes the radar geometry, the record
// is tied to the model state, the cells are paired, then one file is read and copied onto the
// cells.
TEST(RadarGrid, IdenticalGridsPairCellsWithTheirRadarCells) {
    radar_fixture f;
    const std::string name = f.file("r.asc", radar_text(3, 2, 0, 0, 10, "1 -999 0.5\n2 0 -1\n"));
    ASSERT_EQ(read_radar_header(f.g, name), 0);
    // The header gives the south edge, so the north edge is derived: yllcorner 0 plus 2 rows of 10
    // m gives 20.
    EXPECT_DOUBLE_EQ(f.g.radar_north, 20.0);
    // This is the call that is handed both the state and the record. The later radar_to_cells
    // receives the record alone and yet has to reach the rain rates of the state.
    init_cell_grid_record(*f.s, f.g);
    map_cells_to_radar(f.g, f.s->grid.cell_number);
    EXPECT_EQ(err_rec.fatal, 0);
    // Cells 1..5 at (1,1), (1,3), (2,1), (2,2), (2,3).
    const int expected[] = {0, 0, 2, 3, 4, 5};
    // Cells count from 1, so expected[0] is a filler. Radar cells count from 0, row by row from
    // the north: cell 3 at row 2, column 1 gives 1 * 3 + 0 = 3.
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(f.g.cell_radar_index[static_cast<std::size_t>(c)], expected[c]) << c;

    std::string out = console_of([&] { EXPECT_EQ(read_radar_grid(f.g, name), 0); });
    // File values are scaled by 25.4, as from inches to millimetres, so the largest value 2 prints
    // as 50.8 mm/hr.
    EXPECT_EQ(out, "Peak rainfall rate read: 50.800000 mm/hr\n");
    EXPECT_DOUBLE_EQ(f.g.radar_values[0], 25.4);
    EXPECT_DOUBLE_EQ(f.g.radar_values[1], 0.0);  // -999 gives no rain
    out = console_of([&] { radar_to_cells(f.g); });
    EXPECT_EQ(out, "Peak rainfall applied to watershed: 50.800000 mm/hr\n");
    // Each rate follows the pairing: cell 2 takes radar cell 2, 0.5 * 25.4 = 12.7, and cell 3
    // takes radar cell 3, 2 * 25.4 = 50.8. Cell 5 sits on the value -1, which also gives no rain.
    const double rain[] = {0.0, 25.4, 12.7, 50.8, 0.0, 0.0};
    for (int c = 1; c <= 5; ++c) EXPECT_DOUBLE_EQ(f.s->overland.rain_rate[c], rain[c]) << c;
}

TEST(RadarGrid, CoarseGridPairsByCellCentres) {
    radar_fixture f;
    // Radar cells of 20 m from x = -5, their northern edge on the model's
    // northern edge: a centre west of x = 15 is column 0, from x = 15 on column 1.
    const std::string name = f.file("r.asc", radar_text(2, 1, -5, 0, 20, "1 2\n"));
    ASSERT_EQ(read_radar_header(f.g, name), 0);
    init_cell_grid_record(*f.s, f.g);
    map_cells_to_radar(f.g, f.s->grid.cell_number);
    // The column is (x + 5) / 20 rounded down: x = 5 gives 0.5 and column 0, x = 25 gives 1.5 and
    // column 1. Cell 4 at x = 15 gives exactly 1, which pins a centre on a shared edge to the
    // eastern cell. The single radar row spans y = 0 to 20 and so serves both model rows.
    const int expected[] = {0, 0, 1, 0, 1, 1};  // centres x = 5, 25, 5, 15, 25
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(f.g.cell_radar_index[static_cast<std::size_t>(c)], expected[c]) << c;
}

TEST(RadarGrid, CellSouthOfTheRadarGridStopsTheRun) {
    radar_fixture f;
    // The one radar row covers y = 10 to 20. Centres of model row 2 lie at y = 5, outside it.
    const std::string name = f.file("r.asc", radar_text(3, 1, 0, 10, 10, "1 2 3\n"));
    ASSERT_EQ(read_radar_header(f.g, name), 0);
    init_cell_grid_record(*f.s, f.g);
    const std::string out = console_of([&] { map_cells_to_radar(f.g, f.s->grid.cell_number); });
    // The indices are zero-based, row then column. Cells 1 and 2 fit, so cell 3 at row 2, column 1
    // is the first to fail, with row index 1 and column index 0.
    EXPECT_NE(out.find("Error!! p_I=1, p_J=0\n"), std::string::npos) << out;
    EXPECT_TRUE(model_testing::stopped_with(out, 102));
}

TEST(RadarGrid, CellIndexPastTheIntRangeStopsTheRun) {
    radar_fixture f;
    // Dividing a distance near 1e300 by a cell size of 1e-300 overflows a double to infinity.
    // Converting that straight to int is undefined in C++, so the index has to be limited before
    // the conversion.
    const std::string name = f.file("r.asc", "ncols 3\nnrows 2\nxllcorner -1e300\nyllcorner 1e300\ncellsize 1e-300\n"
                                             "NODATA_value -999\n1 1 1\n1 1 1\n");
    ASSERT_EQ(read_radar_header(f.g, name), 0);
    init_cell_grid_record(*f.s, f.g);
    const std::string out = console_of([&] { map_cells_to_radar(f.g, f.s->grid.cell_number); });
    // Both indices are held at the largest int, which still lies outside the 2 x 3 grid and so
    // takes the same stop as an ordinary cell off the grid.
    EXPECT_NE(out.find("Error!! p_I=2147483647, p_J=2147483647\n"), std::string::npos) << out;
    EXPECT_TRUE(model_testing::stopped_with(out, 102));
}

TEST(RadarGrid, PairingBeforeAnyHeaderStopsTheRun) {
    radar_fixture f;
    // No header has been read, so the record has no radar values to pair with; the pairing has to
    // notice this itself.
    init_cell_grid_record(*f.s, f.g);
    const std::string out = console_of([&] { map_cells_to_radar(f.g, f.s->grid.cell_number); });
    EXPECT_NE(out.find("Error: precip data not allocated\n"), std::string::npos);
    EXPECT_EQ(err_rec.fatal, 1);
}

// A radar file that cannot be read gives -1 and stops the run naming the
// file, so no record rains at the previous record's rates.
TEST(RadarGrid, BadRadarFilesStopTheRun) {
    radar_fixture f;
    const std::string good = f.file("good.asc", radar_text(2, 2, 0, 0, 10, "1 2\n3 4\n"));
    struct bad_case {
        std::string name, text, message;
    };
    // The good header fixes a 2 x 2 grid. The cases then break one thing at a time: a row one
    // value short, a word in place of a number, a file whose own header disagrees with the event's
    // grid, and a header line without its value.
    const bad_case cases[] = {
        {"short.asc", radar_text(2, 2, 0, 0, 10, "1 2\n3\n"),
         "ends or holds a word that is not a number at value 2 of row 2.\n"},
        {"word.asc", radar_text(2, 2, 0, 0, 10, "1 x\n3 4\n"), "at value 2 of row 1.\n"},
        {"size.asc", radar_text(2, 3, 0, 0, 10, "1 2\n3 4\n5 6\n"),
         "has 3 rows and 2 columns; the event's radar grid has 2 rows and 2 columns.\n"},
        {"head.asc", "ncols 2\nnrows\n", "header line 2 of radar grid file"},
    };
    for (const auto& c : cases) {
        // The fatal flag stays set until it is cleared, so without this the check in a later case
        // would pass on the failure of an earlier one.
        clear_error(err_rec);
        // Reading the good header again puts the record back to 2 x 2 before every case, whatever
        // the previous bad file left in it.
        ASSERT_EQ(read_radar_header(f.g, good), 0);
        const std::string name = f.file(c.name, c.text);
        // Starting from 0 means that a -1 can come only from the call.
        int got = 0;
        const std::string out = console_of([&] { got = read_radar_grid(f.g, name); });
        EXPECT_EQ(got, -1) << c.name;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_NE(out.find(c.name), std::string::npos) << out;
        EXPECT_EQ(err_rec.fatal, 1) << c.name;
    }
    clear_error(err_rec);
    const std::string out = console_of([&] { EXPECT_EQ(read_radar_grid(f.g, "nowhere.asc"), -1); });
    EXPECT_EQ(out, "Error: cannot open radar grid file nowhere.asc.\n\n");
    EXPECT_EQ(err_rec.fatal, 1);
}

TEST(RadarGrid, HeaderFailures) {
    radar_fixture f;
    // The short keys x, y and nd show that these lines are taken by position: the first case still
    // gets as far as the cell size check. A column count of 0 is refused on its own line, before
    // the rest of the header is needed. Four lines of text make the reader stop when it wants the
    // fifth.
    const std::pair<std::string, std::string> cases[] = {
        {"ncols 2\nnrows 2\nx 0\ny 0\ncellsize 0\nnd -9\n", "gives a cell size that is not positive"},
        {"ncols 0\nnrows 2\n", "header line 1 of radar grid file"},
        {"ncols 2\nnrows 2\nx 0\ny 0\n", "ends at header line 5.\n"},
    };
    for (const auto& [text, message] : cases) {
        clear_error(err_rec);
        const std::string name = f.file("h.asc", text);
        int got = 0;
        const std::string out = console_of([&] { got = read_radar_header(f.g, name); });
        EXPECT_EQ(got, -1) << text;
        EXPECT_NE(out.find(message), std::string::npos) << out;
        EXPECT_EQ(err_rec.fatal, 1);
    }
}

}  // namespace
