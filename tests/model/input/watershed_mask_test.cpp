// Tests of the watershed mask and the ground: cell numbering, ncells and area,
// the cell-size check in both directions, the outlet search, the neighbour
// arrays and the two slope rules.
#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "model_test_support.h"
#include "model/input/input_sequence.h"
#include "model/input/watershed_mask.h"

namespace {

using namespace zorva;
using grid_testing::header;
using grid_testing::make_state;
using model_testing::open_text;
using testing_support::console_of;
using testing_support::TempDir;

// Reads `text` as the watershed mask of `s` (its grid allocated as the
// input sequence does); gives the console output.
std::string read_mask(model_state& s, const TempDir& dir, const std::string& text) {
    s.grid.cell_number = alloc_2d_int(s.grid.rows + 1, s.grid.cols + 1);
    s.run.options.watershed_mask = "mask.asc";
    s.grid.watershed_mask_fp = open_text(dir, "mask.asc", text);
    return console_of([&] { read_watershed_mask(s); });
}

TEST(WatershedMask, NumbersMaskCellsRowByRowAndBuildsNeighbours) {
    auto s = make_state(3, 4, 10.0);
    TempDir dir;
    // Cells (1,2), (1,3), (2,1), (3,4); any value other than 0 marks a cell.
    const std::string out = read_mask(*s, dir, header(3, 4) + "0 1 5 0\n-1 0 0 0\n0 0 0 7\n");
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(out,
              "reading watershed mask from file: mask.asc\n"
              "number of grid cells in watershed: 4\n");
    EXPECT_EQ(s->grid.ncells, 4);
    EXPECT_DOUBLE_EQ(s->grid.watershed_area, 400.0);
    EXPECT_EQ(s->grid.cell_number[1][2], 1);
    EXPECT_EQ(s->grid.cell_number[1][3], 2);
    EXPECT_EQ(s->grid.cell_number[2][1], 3);
    EXPECT_EQ(s->grid.cell_number[3][4], 4);
    EXPECT_EQ(s->grid.cell_number[1][1], 0);

    for (auto* a : {&s->grid.cell_right, &s->grid.cell_down, &s->grid.cell_up, &s->grid.cell_left})
        alloc_1d_int(s->grid.ncells, *a);
    build_cell_neighbors(s->grid.cell_number, s->grid.map_rows, s->grid.map_cols, s->grid.cell_right, s->grid.cell_down,
                         s->grid.cell_up, s->grid.cell_left);
    EXPECT_EQ(s->grid.cell_right[1], 2);
    EXPECT_EQ(s->grid.cell_left[1], 0);
    EXPECT_EQ(s->grid.cell_left[2], 1);
    EXPECT_EQ(s->grid.cell_up[3], 0);
    EXPECT_EQ(s->grid.cell_down[3], 0);
    // A cell in the last row and column: no neighbour beyond the edge.
    EXPECT_EQ(s->grid.cell_right[4], 0);
    EXPECT_EQ(s->grid.cell_down[4], 0);
}

TEST(WatershedMask, NeighboursInsideAFullBlockAndAtItsEdges) {
    auto s = make_state(3, 3, 10.0);
    TempDir dir;
    read_mask(*s, dir, header(3, 3) + "1 1 0\n1 1 1\n0 1 1\n");
    ASSERT_EQ(s->grid.ncells, 7);
    for (auto* a : {&s->grid.cell_right, &s->grid.cell_down, &s->grid.cell_up, &s->grid.cell_left})
        alloc_1d_int(s->grid.ncells, *a);
    build_cell_neighbors(s->grid.cell_number, 3, 3, s->grid.cell_right, s->grid.cell_down, s->grid.cell_up,
                         s->grid.cell_left);
    // cell: right, down, up, left
    const int expected[8][4] = {{0, 0, 0, 0}, {2, 3, 0, 0}, {0, 4, 0, 1}, {4, 0, 1, 0}, {5, 6, 2, 3},
                                {0, 7, 0, 4}, {7, 0, 4, 0}, {0, 0, 5, 6}};
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(s->grid.cell_right[k], expected[k][0]) << k;
        EXPECT_EQ(s->grid.cell_down[k], expected[k][1]) << k;
        EXPECT_EQ(s->grid.cell_up[k], expected[k][2]) << k;
        EXPECT_EQ(s->grid.cell_left[k], expected[k][3]) << k;
    }
}

TEST(WatershedMask, CellSizeCheckInBothDirections) {
    const std::string lead = "\nThe grid size specified in the project file: 30.0000 m differs from\n";
    const std::string tail =
        "from the WATERSHED_MASK header.  Check your data to make sure they agree.\nZORVA terminating.\n\n";
    struct size_case {
        double north, east;
        std::string lines;  // empty: passes
    };
    const std::vector<size_case> cases = {
        {60.08, 60.0, ""},  // 30.04 m per row passes
        {60.2, 60.0, lead + "the north-south dimension of the raster grid cells 30.1000 m as calculated\n" + tail},
        {60.0, 59.8, lead + "the east-west dimension of the raster grid cells 29.9000 m as calculated\n" + tail},
    };
    for (const auto& c : cases) {
        for (int quiet : {0, 1}) {
            auto s = make_state(2, 2, 30.0);
            s->run.options.super_quiet = quiet;
            TempDir dir;
            char head[200];
            std::snprintf(head, sizeof head, "north: %g\nsouth: 0\neast: %g\nwest: 0\nrows: 2\ncols: 2\n", c.north,
                          c.east);
            const std::string out = read_mask(*s, dir, std::string(head) + "1 1\n1 1\n");
            if (c.lines.empty()) {
                EXPECT_EQ(err_rec.fatal, 0);
                EXPECT_EQ(s->grid.ncells, 4);
                continue;
            }
            EXPECT_EQ(err_rec.fatal, 1);
            EXPECT_EQ(s->grid.ncells, 0);  // not numbered
            EXPECT_EQ(s->grid.cell_number[1][1], 1);
            // The lines are silenced by super-quiet, the error is not.
            EXPECT_EQ(out, quiet ? "\n" : "reading watershed mask from file: mask.asc\n" + c.lines + "\n");
        }
    }
}

// A mask of 2 x 3 with elevations read for the outlet tests.
struct elevation_fixture {
    TempDir dir;
    std::unique_ptr<model_state> s = make_state(2, 3, 10.0);
    std::string read(const std::string& elevation_text) {
        read_mask(*s, dir, header(2, 3) + "1 1 0\n0 1 1\n");
        alloc_1d_double(s->grid.ncells, s->grid.elevation);
        s->run.options.elevation = "elev.asc";
        s->grid.elevation_fp = open_text(dir, "elev.asc", elevation_text);
        return console_of([&] { read_elevation(*s); });
    }
};

TEST(Elevation, OutletCellInsideTheMask) {
    elevation_fixture f;
    f.s->grid.outrow = 2;
    f.s->grid.outcol = 3;
    const std::string out = f.read(header(2, 3) + "5 4 9\n9 3 2\n");
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(f.s->grid.outlet_cell, 4);
    EXPECT_DOUBLE_EQ(f.s->grid.elevation[3], 3.0);
    EXPECT_EQ(out, "reading elevation map from file: elev.asc\noutlet is in grid cell: 4\n");
}

TEST(Elevation, OutletOutsideTheMaskOrTheGrid) {
    const std::string refusal =
        "\nThe outlet row and column you specified in the project file are not\n"
        "inside the watershed mask.  Check the outlet row and column again, and\n"
        "make sure they are correctly specified in the project file using the\n"
        "OUTROW and OUTCOL project file cards.  ZORVA terminating.\n\n";
    for (auto [row, col] : {std::pair{1, 3}, std::pair{99, 1}, std::pair{1, 99}, std::pair{-4, 2}}) {
        elevation_fixture f;
        f.s->grid.outrow = row;
        f.s->grid.outcol = col;
        f.s->run.options.super_quiet = 1;  // the refusal prints whatever the quiet options
        const std::string out = f.read(header(2, 3) + "5 4 9\n9 3 2\n");
        EXPECT_EQ(err_rec.fatal, 1);
        EXPECT_EQ(f.s->grid.outlet_cell, 0);
        EXPECT_EQ(out, refusal + "\n");
    }
    // With explicit channel routing the run goes on with cell 0.
    elevation_fixture f;
    f.s->grid.outrow = 1;
    f.s->grid.outcol = 3;
    f.s->channel.chan_explic = 1;
    EXPECT_NE(f.read(header(2, 3) + "5 4 9\n9 3 2\n").find("outlet is in grid cell: 0\n"), std::string::npos);
    EXPECT_EQ(err_rec.fatal, 0);
}

TEST(Elevation, FailedReadEndsBeforeTheOutletSearch) {
    elevation_fixture f;
    f.s->grid.outrow = 1;
    f.s->grid.outcol = 3;
    const std::string out = f.read(header(2, 3) + "5 4 9\n");
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_EQ(out.find("outlet"), std::string::npos) << out;
    EXPECT_NE(out.find("Unexpected end of file in file: elev.asc\n"), std::string::npos);
}

TEST(CellSlopes, DropPerMetreWithTheRulesForMissingNeighbours) {
    // Mask (rows top to bottom):   1 1 0      cells 1 2 .
    //                              1 0 1            3 . 4
    //                              0 1 1            . 5 6
    auto s = make_state(3, 3, 10.0);
    TempDir dir;
    read_mask(*s, dir, header(3, 3) + "1 1 0\n1 0 1\n0 1 1\n");
    ASSERT_EQ(s->grid.ncells, 6);
    for (auto* a : {&s->grid.cell_right, &s->grid.cell_down, &s->grid.cell_up, &s->grid.cell_left})
        alloc_1d_int(s->grid.ncells, *a);
    alloc_1d_double(s->grid.ncells, s->grid.slope_x);
    alloc_1d_double(s->grid.ncells, s->grid.slope_y);
    alloc_1d_double(s->grid.ncells, s->grid.elevation);
    const double elev[] = {0.0, 10.0, 8.0, 7.0, 6.0, 4.0, 3.0};
    for (int c = 1; c <= 6; ++c) s->grid.elevation[c] = elev[c];
    s->grid.map_rows = 3;
    s->grid.map_cols = 3;
    console_of([&] { build_connectivity(*s); });
    compute_cell_slopes(*s);
    // slope_x: toward the east neighbour, else the value of the cell numbered before.
    EXPECT_DOUBLE_EQ(s->grid.slope_x[1], 0.2);  // (10 - 8) / 10
    EXPECT_DOUBLE_EQ(s->grid.slope_x[2], 0.2);  // no east neighbour: cell 1's value
    EXPECT_DOUBLE_EQ(s->grid.slope_x[3], 0.2);  // no east neighbour: cell 2's, from the row above
    EXPECT_DOUBLE_EQ(s->grid.slope_x[4], 0.2);
    EXPECT_DOUBLE_EQ(s->grid.slope_x[5], 0.1);  // (4 - 3) / 10
    EXPECT_DOUBLE_EQ(s->grid.slope_x[6], 0.1);
    // slope_y: toward the south neighbour; a south neighbour without one of
    // its own takes the same value; cells without either keep 0.
    EXPECT_DOUBLE_EQ(s->grid.slope_y[1], 0.3);  // (10 - 7) / 10
    EXPECT_DOUBLE_EQ(s->grid.slope_y[3], 0.3);  // cell 3 has no south neighbour
    EXPECT_DOUBLE_EQ(s->grid.slope_y[2], 0.0);  // no south neighbour, none above
    EXPECT_DOUBLE_EQ(s->grid.slope_y[4], 0.3);  // (6 - 3) / 10
    EXPECT_DOUBLE_EQ(s->grid.slope_y[6], 0.3);
    EXPECT_DOUBLE_EQ(s->grid.slope_y[5], 0.0);
}

TEST(CellSlopes, FirstCellWithoutEastNeighbourTakesZero) {
    auto s = make_state(2, 1, 5.0);
    TempDir dir;
    char head[200];
    std::snprintf(head, sizeof head, "north: 10\nsouth: 0\neast: 5\nwest: 0\nrows: 2\ncols: 1\n");
    read_mask(*s, dir, std::string(head) + "1\n1\n");
    ASSERT_EQ(s->grid.ncells, 2);
    for (auto* a : {&s->grid.cell_right, &s->grid.cell_down, &s->grid.cell_up, &s->grid.cell_left}) alloc_1d_int(2, *a);
    for (auto* a : {&s->grid.slope_x, &s->grid.slope_y, &s->grid.elevation}) alloc_1d_double(2, *a);
    s->grid.elevation[1] = 2.0;
    s->grid.elevation[2] = 1.0;
    console_of([&] { build_connectivity(*s); });
    compute_cell_slopes(*s);
    EXPECT_DOUBLE_EQ(s->grid.slope_x[1], 0.0);
    EXPECT_DOUBLE_EQ(s->grid.slope_y[1], 0.2);
    EXPECT_DOUBLE_EQ(s->grid.slope_y[2], 0.2);
}

}  // namespace
