// Tests of the six-key raster reader: header by position, real rows line by
// line, integer maps as a free stream, compacted storage over the mask, the
// zero-value warnings and every failure message.
#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "model_test_support.h"
#include "model/input/raster.h"

namespace {

using namespace zorva;
using grid_testing::header;
using grid_testing::make_state;
using grid_testing::number_mask;
using model_testing::open_text;
using testing_support::console_of;
using testing_support::TempDir;

// Reads `text` as a real map (mode 1) into `out` and gives the console output.
std::string read_real(model_state& s, const std::string& text, array1d<double>& out, int mode = raster_reals_first) {
    TempDir dir;
    // The handle is declared after dir and is therefore destroyed first, closing the file before
    // the directory object goes.
    auto f = open_text(dir, "map.asc", text);
    // The output is sized by ncells, so a caller has to number the mask before calling this
    // helper.
    alloc_1d_double(s.grid.ncells, out);
    return console_of([&] { read_cell_map(s, f.get(), "map.asc", mode, &out, nullptr); });
}

TEST(RasterReader, RealRowsAreCompactedOverTheMaskWithLineRules) {
    auto s = make_state(3, 3, 10.0);
    // The numbers follow the listed order, row by row, and the values are stored by cell number.
    // Leaving out (1,2), (2,1) and (2,3) makes the compacted positions differ from the map
    // positions.
    number_mask(*s, {{1, 1}, {1, 3}, {2, 2}, {3, 1}, {3, 2}, {3, 3}});
    array1d<double> v;
    // Odd header words, commas and tabs, a short row, an extra value, a
    // no-data word outside the mask.
    const std::string text =
        "NORTH: 30\nSouth: 0\n\nEAST: 30\nw: 0\nROWS: 3\nC: 3\n"
        "1.5,2\t3.25\n"
        "nodata 5\n"
        "7 8 9 10\n";
    const std::string out = read_real(*s, text, v);
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_DOUBLE_EQ(s->grid.grid_north, 30.0);
    EXPECT_DOUBLE_EQ(s->grid.grid_east, 30.0);
    EXPECT_EQ(s->grid.map_rows, 3);
    EXPECT_EQ(s->grid.map_cols, 3);
    // Row 1 gives 1.5 and 3.25, and its 2 falls outside the mask. In row 2 the word nodata lies
    // outside the mask, 5 goes to cell 3, and the absent third column is not needed. Row 3 gives
    // 7, 8 and 9, and the extra 10 is dropped. Index 0 is unused and stays zero.
    const double expected[] = {0.0, 1.5, 3.25, 5.0, 7.0, 8.0, 9.0};
    for (int k = 0; k <= 6; ++k) EXPECT_DOUBLE_EQ(v[k], expected[k]) << k;
    // None of these irregularities is reported while they leave the watershed cells with proper
    // values.
    EXPECT_EQ(out, "");
}

TEST(RasterReader, SplitRowTakesTheNextLineAsTheNextRow) {
    auto s = make_state(2, 2, 10.0);
    number_mask(*s, {{1, 1}, {1, 2}, {2, 1}, {2, 2}});
    array1d<double> v;
    // One line is one row for real maps. Row 1 is the line "1" and row 2 is the line "2", and a
    // missing column inside the mask becomes 0. The line "3 4" is left over, since two rows have
    // been taken by then.
    read_real(*s, header(2, 2) + "1\n2\n3 4\n", v, raster_reals_second);
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_DOUBLE_EQ(v[1], 1.0);
    EXPECT_DOUBLE_EQ(v[2], 0.0);
    EXPECT_DOUBLE_EQ(v[3], 2.0);
    EXPECT_DOUBLE_EQ(v[4], 0.0);
}

TEST(RasterReader, HugeColumnCountWithShortRowsIsReadAtOnceAndRefused) {
    auto s = make_state(2, 2, 10.0);
    // The mask covers the full 2 x 2 grid, so the four values in the file can be followed even
    // though the header claims two billion columns. Work or memory in proportion to that claim
    // would make this test unbearably slow or exhaust memory.
    number_mask(*s, {{1, 1}, {1, 2}, {2, 1}, {2, 2}});
    array1d<double> v;
    // The rows are read whole before the size is checked against the grid.
    const std::string out = read_real(*s, header(2, 2000000000) + "1 2\n3 4\n", v);
    EXPECT_EQ(err_rec.fatal, 1);
    // Searching backwards from position 0 can match only at the start, so this requires the output
    // to begin with the message.
    EXPECT_EQ(out.rfind("Incorrect number of columns in map: map.asc\n", 0), 0u) << out;
    const double expected[] = {0.0, 1.0, 2.0, 3.0, 4.0};
    // The values are already stored when the size is refused, so a caller must go by the error
    // state and not by the contents of the array. The loop starts at 1 because index 0 belongs to
    // no cell.
    for (int k = 1; k <= 4; ++k) EXPECT_DOUBLE_EQ(v[k], expected[k]) << k;
}

// A row line far longer than any line buffer is still one row: the values
// of row 2 stay in row 2 instead of the tail of row 1 shifting them.
TEST(RasterReader, LongRowLinesAreReadWhole) {
    // Each value takes ten characters, such as "10001.125 ", so one row is 26000 characters long.
    // With 2600 columns, row 1 ends at 12600.125 and row 2 begins at 20001.125, so no value occurs
    // in both rows.
    constexpr int cols = 2600;
    auto s = make_state(2, cols, 10.0);
    std::vector<std::pair<int, int>> cells;
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= cols; ++j) cells.emplace_back(i, j);
    number_mask(*s, cells);
    std::string text = header(2, cols);
    for (int i = 1; i <= 2; ++i) {
        // The fraction .125 is exact in binary, so the comparisons below are not disturbed by
        // rounding.
        for (int j = 1; j <= cols; ++j) text += std::to_string(i * 10000 + j) + ".125 ";
        text += "\n";
    }
    // Guards the premise of the test: both rows have the same length, so a total above twice 19999
    // means that each is longer than 19999 characters. Reducing cols too far fails here instead of
    // quietly testing nothing.
    ASSERT_GT(text.size(), 2u * 19999u);
    array1d<double> v;
    EXPECT_EQ(read_real(*s, text, v), "");
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_DOUBLE_EQ(v[1], 10001.125);
    EXPECT_DOUBLE_EQ(v[cols], 10000.0 + cols + 0.125);
    // The first value of row 2 is the telling one. If row 1 were cut and its tail taken for the
    // next row, a value from 10001 to 12600 would land here.
    EXPECT_DOUBLE_EQ(v[cols + 1], 20001.125);
    EXPECT_DOUBLE_EQ(v[2 * cols], 20000.0 + cols + 0.125);
}

TEST(RasterReader, ZeroWarningsCountMaskCellsOnly) {
    auto s = make_state(3, 3, 10.0);
    number_mask(*s, {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}});
    array1d<double> v;
    // Nine zeros over a full mask give both warnings, in this order. The calls below separate the
    // two conditions.
    EXPECT_EQ(read_real(*s, header(3, 3) + "0 0 0\n0 0 0\n0 0 0\n", v),
              "Warning: Map contains only zero values. Map: map.asc\n"
              "Warning: Map contains 9 cells with zero values. Map: map.asc\n");
    EXPECT_EQ(err_rec.fatal, 0);

    // Zeros outside the mask are not counted; a value outside the mask still
    // counts as a value other than zero.
    auto t = make_state(2, 3, 10.0);
    // Both watershed cells hold 0, so the count is 2. The 7 at row 1, column 3 lies outside the
    // mask but is enough to hold back the warning about a map of only zeros.
    number_mask(*t, {{1, 1}, {2, 3}});
    EXPECT_EQ(read_real(*t, header(2, 3) + "0 0 7\n0 0 0\n", v),
              "Warning: Map contains 2 cells with zero values. Map: map.asc\n");
    // The mask cells now hold 3 and 4. The four zeros around them are outside the mask and raise
    // no warning.
    EXPECT_EQ(read_real(*t, header(2, 3) + "3 0 0\n0 0 4\n", v), "");
}

TEST(RasterReader, IntegerMapsReadAsAFreeStream) {
    auto s = make_state(2, 3, 10.0);
    number_mask(*s, {{1, 2}, {2, 1}, {2, 3}});
    TempDir dir;
    // The same six numbers are laid out as proper rows, on a single line without a newline, and
    // broken at odd places with an empty line. Line breaks carry no meaning for integer maps,
    // unlike the real maps above.
    for (const std::string& body : {std::string("1 2 3\n4 5 6\n"), std::string("1 2 3 4 5 6"),
                                    std::string("1\n2\n\n3 4\n5 6\n")}) {
        clear_error(err_rec);
        // The array has one row and one column more than the 2 x 3 map, so that a write past the
        // map can be seen in row 3 or column 4.
        array2d<int> grid = alloc_2d_int(3, 4);
        auto f = open_text(dir, "g.asc", header(2, 3) + body);
        read_grid_map(*s, f.get(), "g.asc", grid);
        EXPECT_EQ(err_rec.fatal, 0);
        EXPECT_EQ(grid[1][1], 1);
        EXPECT_EQ(grid[1][3], 3);
        EXPECT_EQ(grid[2][3], 6);
        EXPECT_EQ(grid[3][3], 0);  // the border stays zero
        EXPECT_EQ(grid[1][4], 0);

        array1d<int> cells;
        alloc_1d_int(s->grid.ncells, cells);
        auto g = open_text(dir, "c.asc", header(2, 3) + body);
        read_cell_map(*s, g.get(), "c.asc", raster_int_cells, nullptr, &cells);
        // The compacted form picks the map values at the mask cells: (1,2) holds 2, (2,1) holds 4
        // and (2,3) holds 6.
        EXPECT_EQ(cells[1], 2);
        EXPECT_EQ(cells[2], 4);
        EXPECT_EQ(cells[3], 6);
    }
}

struct failure_case {
    const char* name;
    // Mode 2 sends the case to read_grid_map. The others go to read_cell_map, where mode 4 fills
    // the integer array and modes 1 and 3 fill the real one.
    int mode;
    std::string text;
    std::string message;
};

// Every failure prints its line naming the file, reports 4000 at once (fatal
// set, no code pending) and stores nothing outside the arrays.
TEST(RasterReader, FailuresPrintTheirMessageAndAreFatal) {
    const std::string eof = "Unexpected end of file in file: bad.asc\n";
    // Some cases fix which failure wins: a map that is both short and of the wrong size reports
    // the end of file, because the size is compared after reading. Headers larger than the 3 x 3
    // grid supply enough values to overrun the arrays if the reader trusted them. In "northing: 3"
    // the key takes six characters, "northi", so the rest, "ng:", is read as the value and
    // refused.
    const std::vector<failure_case> cases = {
        {"short real map", 1, header(3, 3) + "1 1 1\n1 1 1\n", eof},
        {"short integer map", 2, header(3, 3) + "1 1 1 1 1 1 1 1\n", eof},
        {"empty file", 1, "", eof},
        {"header cut short", 1, "north: 1\nsouth: 0\n", eof},
        {"rows differ", 1, header(2, 3) + "1 1 1\n1 1 1\n", "Incorrect number of rows in map: bad.asc\n"},
        {"cols differ", 2, header(3, 2) + "1 1 1 1 1 1\n", "Incorrect number of columns in map: bad.asc\n"},
        {"both differ", 1, header(2, 2) + "1 1\n1 1\n", "Incorrect number of rows and columns in map: bad.asc\n"},
        {"short and wrong size", 1, header(4, 3) + "1 1 1\n", eof},
        {"larger header, real", 1, header(5, 5) + "1 1 1 1 1\n1 1 1 1 1\n1 1 1 1 1\n1 1 1 1 1\n1 1 1 1 1\n",
         "Incorrect number of rows and columns in map: bad.asc\n"},
        {"larger header, grid", 2, header(5, 4) + "7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7",
         "Incorrect number of rows and columns in map: bad.asc\n"},
        {"larger header, cells", 4, header(4, 3) + "2 2 2 2 2 2 2 2 2 2 2 2",
         "Incorrect number of rows in map: bad.asc\n"},
        {"word at a watershed cell", 1, header(3, 3) + "1 1 1\n1 abc 1\n1 1 1\n",
         "Error: the value \"abc\" at row 2 column 2 is not a number in map: bad.asc\n"},
        {"number with a tail at a watershed cell", 3, header(3, 3) + "1 1 1\n1 1 1\n1 1 12m\n",
         "Error: the value \"12m\" at row 3 column 3 is not a number in map: bad.asc\n"},
        {"non-integer", 2, header(3, 3) + "1 2.5 3 4 5 6 7 8 9",
         "Error: the value \"2.5\" at row 1 column 2 is not an integer in map: bad.asc\n"},
        {"unconvertible header", 1, "north: abc\nsouth: 0\neast: 3\nwest: 0\nrows: 3\ncols: 3\n",
         "Error: the north value \"abc\" of the header is not a number in map: bad.asc\n"},
        {"long header key", 1, "northing: 3\nsouth: 0\neast: 3\nwest: 0\nrows: 3\ncols: 3\n",
         "Error: the north value \"ng:\" of the header is not a number in map: bad.asc\n"},
        {"bad rows value", 4, "north: 3\nsouth: 0\neast: 3\nwest: 0\nrows: 3x\ncols: 3\n",
         "Error: the rows value \"3x\" of the header is not a number in map: bad.asc\n"},
    };
    for (const auto& c : cases) {
        auto s = make_state(3, 3, 1.0);
        number_mask(*s, {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}});
        // A marker value that none of the headers contains. It shows whether a refused header
        // changed the grid.
        s->grid.grid_north = -5.0;
        array1d<double> reals;
        array1d<int> ints;
        alloc_1d_double(s->grid.ncells, reals);
        alloc_1d_int(s->grid.ncells, ints);
        TempDir dir;
        auto f = open_text(dir, "bad.asc", c.text);
        const std::string out = console_of([&] {
            // The grid reader writes straight into cell_number, the array whose border is checked
            // below. In the larger-header case the values are 7, so an overrun would not pass for
            // the zero border.
            if (c.mode == 2)
                read_grid_map(*s, f.get(), "bad.asc", s->grid.cell_number);
            else
                read_cell_map(*s, f.get(), "bad.asc", c.mode, c.mode == 4 ? nullptr : &reals,
                              c.mode == 4 ? &ints : nullptr);
        });
        EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
        EXPECT_EQ(err_rec.fatal, 1) << c.name;
        // A zero code means that the error has already been printed and is not waiting for a later
        // report.
        EXPECT_EQ(err_rec.code, 0) << c.name;
        // The border of the grid is never written.
        for (int j = 0; j <= 4; ++j) EXPECT_EQ(s->grid.cell_number[4][j], 0) << c.name;
        for (int i = 0; i <= 4; ++i) EXPECT_EQ(s->grid.cell_number[i][4], 0) << c.name;
        if (std::string(c.name) == "unconvertible header") {
            // The north value "abc" could not be converted, so the marker must survive: a bad
            // header value is not stored.
            EXPECT_DOUBLE_EQ(s->grid.grid_north, -5.0);
        }
    }
}

}  // namespace
