// Tests of the land-surface readers: overland hotstart and initial water
// surface, retention and roughness sources and checks, the dike map, and the
// low-spot checks of build_connectivity.
#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "model_test_support.h"
#include "model/input/cell_arrays.h"
#include "model/input/input_sequence.h"
#include "model/input/surface_params.h"

namespace {

using namespace zorva;
using grid_testing::header;
using grid_testing::make_state;
using grid_testing::number_mask;
using model_testing::open_text;
using testing_support::console_of;
using testing_support::TempDir;

// A 2 x 2 grid, all four cells in the watershed, per-cell arrays allocated.
std::unique_ptr<model_state> full_2x2() {
    auto s = make_state(2, 2, 10.0);
    // Cells are numbered in the order listed, so 1 and 2 form the top row and 3 and 4 the bottom
    // row. The map values in the tests below follow the same order.
    number_mask(*s, {{1, 1}, {1, 2}, {2, 1}, {2, 2}});
    alloc_1d_double(s->grid.ncells, s->grid.elevation);
    alloc_cell_arrays(*s);
    return s;
}

TEST(OverlandHotstart, MapAndInitialWaterSurfaceTogether) {
    auto s = full_2x2();
    TempDir dir;
    // Entry 0 is a filler, since cells count from 1.
    const double elev[] = {0.0, 1.0, 2.0, 3.0, 0.5};
    for (int c = 1; c <= 4; ++c) s->grid.elevation[c] = elev[c];
    s->run.options.ov_init_depth_given = 1;
    s->run.options.ov_init_depth = "hot.asc";
    // The reader takes the already opened stream; the option string only carries the file's name.
    s->overland.ov_init_depth_fp = open_text(dir, "hot.asc", header(2, 2) + "0.1 0.2\n0 0.3\n");
    s->run.options.init_elev_head_given = 1;
    s->run.options.init_elev_head = 2.5;
    console_of([&] { read_overland_hotstart(*s); });
    EXPECT_EQ(err_rec.fatal, 0);
    // The depth becomes 2.5 minus the ground and replaces the map's depth instead of adding to it:
    // cell 1 gets 2.5 - 1.0 = 1.5, not 1.6. The ground of cell 3 is at 3.0, above the water
    // surface, so it keeps the map's 0 and does not turn to -0.5.
    const double expected[] = {0.0, 1.5, 0.5, 0.0, 2.0};  // cells below 2.5 filled up to it
    for (int c = 1; c <= 4; ++c) {
        EXPECT_DOUBLE_EQ(s->overland.ov_depth[c], expected[c]) << c;
        EXPECT_DOUBLE_EQ(s->overland.ov_depth_start[c], expected[c]) << c;
    }
    EXPECT_EQ(s->clock.event_mode, 1);
}

TEST(OverlandHotstart, EventModeOnlyWithWaterAboveTheThreshold) {
    // Even 1e-15 in a single cell switches event mode on, so the threshold lies below that; a map
    // of zeros leaves the mode at 0.
    for (auto [text, mode] : {std::pair{std::string("0 0\n0 0\n"), 0}, std::pair{std::string("0 0\n1e-15 0\n"), 1}}) {
        auto s = full_2x2();
        TempDir dir;
        s->run.options.ov_init_depth_given = 1;
        s->run.options.ov_init_depth = "hot.asc";
        s->overland.ov_init_depth_fp = open_text(dir, "hot.asc", header(2, 2) + text);
        console_of([&] { read_overland_hotstart(*s); });
        EXPECT_EQ(s->clock.event_mode, mode);
    }
}

TEST(Retention, MapInMillimetresUniformOrNone) {
    auto s = full_2x2();
    TempDir dir;
    s->run.options.reten_depth_given = 1;
    s->run.options.reten_depth = "ret.asc";
    // Depths are given in millimetres and stored in metres: 5 becomes 0.005 and 10 becomes 0.01.
    s->overland.reten_depth_fp = open_text(dir, "ret.asc", header(2, 2) + "5 5\n10 0.5\n");
    const std::string out = console_of([&] { read_retention(*s); });
    EXPECT_EQ(out, "reading retention storage map from file: ret.asc\n");
    EXPECT_DOUBLE_EQ(s->overland.reten_depth[1], 0.005);
    EXPECT_DOUBLE_EQ(s->overland.reten_depth[3], 0.01);
    EXPECT_FALSE(s->overland.reten_depth_fp);  // closed after reading

    auto u = full_2x2();
    u->run.options.retention_given = 1;
    // The uniform value is in millimetres too and must be converted in the same way as the map.
    u->overland.retention = 2.0;
    read_retention(*u);
    EXPECT_DOUBLE_EQ(u->overland.reten_depth[4], 0.002);

    auto n = full_2x2();
    // A leftover depth shows that having no retention source sets the cells to 0 and does not just
    // leave them as they were.
    n->overland.reten_depth[2] = 9.0;
    read_retention(*n);
    EXPECT_DOUBLE_EQ(n->overland.reten_depth[2], 0.0);
}

TEST(Roughness, MapWithAZeroCellStopsNamingTheCell) {
    auto s = full_2x2();
    TempDir dir;
    s->overland.roughness_given = 1;
    s->run.options.roughness = "n.asc";
    // Manning's formula divides by n, so a 0 cannot be used in routing. The zero stands in row 2,
    // column 1, which is cell 3.
    s->overland.roughness_fp = open_text(dir, "n.asc", header(2, 2) + "0.03 0.04\n0 0.05\n");
    const std::string out = console_of([&] { read_roughness(*s); });
    EXPECT_NE(out.find("Overland Manning n=0 at grid cell 3.  Program terminating.\n"), std::string::npos) << out;
    EXPECT_EQ(err_rec.fatal, 1);
    // The map stream is closed on the refusal path as well.
    EXPECT_FALSE(s->overland.roughness_fp);
}

TEST(Roughness, UniformValue) {
    auto s = full_2x2();
    // Without roughness_given the single project-file value is used; a negative one is refused
    // before it can serve as the roughness of the cells.
    s->run.options.manning_n = -0.1;
    EXPECT_NE(console_of([&] { read_roughness(*s); })
                  .find("\nInvalid spatially uniform overland flow Manning n value=-0.100000\nZORVA exiting.\n"),
              std::string::npos);
    EXPECT_EQ(err_rec.fatal, 1);

    auto u = full_2x2();
    u->run.options.manning_n = 0.035;
    read_roughness(*u);
    EXPECT_EQ(err_rec.fatal, 0);
    for (int c = 1; c <= 4; ++c) EXPECT_DOUBLE_EQ(u->overland.roughness[c], 0.035);
}

TEST(DikeMap, ReadIntoMaskCellsOrRefusedWhenMissing) {
    auto s = full_2x2();
    TempDir dir;
    s->run.options.dike_map_given = 1;
    // Unlike the maps above, the dike map is passed by path and the reader opens it itself, which
    // is why a missing file can be tested here.
    s->run.options.dike_map = dir.write("dikes.asc", header(2, 2) + "0 4\n1 0\n").string();
    console_of([&] { read_dike_map(*s); });
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(s->overland.dike_cells[2], 4);
    EXPECT_EQ(s->overland.dike_cells[3], 1);

    auto m = full_2x2();
    m->run.options.dike_map_given = 1;
    // dir.file only builds the path; nothing is created there.
    m->run.options.dike_map = dir.file("none.asc").string();
    const std::string out = console_of([&] { read_dike_map(*m); });
    EXPECT_NE(out.find("Can't open input dike mask file named: " + m->run.options.dike_map + "\n"), std::string::npos);
    EXPECT_EQ(err_rec.fatal, 1);
}

// A 3 x 3 watershed whose centre cell (5) has a dike on its top side and the
// cell above it (2) one on its bottom side; one low spot to check.
struct lowspot_fixture {
    // The shared edge is coded from both sides: 1 in cell 5 means its top, and 4 in cell 2 means
    // its bottom. A low spot across that edge is accepted only when the two codes agree.
    std::unique_ptr<model_state> s = make_state(3, 3, 10.0);
    lowspot_fixture() {
        number_mask(*s, {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}});
        alloc_1d_double(s->grid.ncells, s->grid.elevation);
        alloc_cell_arrays(*s);
        alloc_1d_int(s->grid.ncells, s->overland.dike_cells);
        // Filled by hand in place of read_dike_map; the map flags below then make
        // build_connectivity treat the dikes as given.
        s->overland.dike_cells[5] = 1;
        s->overland.dike_cells[2] = 4;
        // Level ground at 1.0 m, so a low spot at 2.0 m lies above it and one at 0.5 m below it.
        for (int c = 1; c <= 9; ++c) s->grid.elevation[c] = 1.0;
        s->grid.map_rows = 3;
        s->grid.map_cols = 3;
        s->run.options.dike_map_given = 1;
        s->run.options.lowspot_file_given = 1;
        s->run.options.lowspot_file = "spots.txt";
    }
    // Runs the check on a single low spot. The list counts from 1, hence two entries for one spot,
    // and the error record is cleared first so that fatal reflects this check alone.
    std::string check(low_spot spot) {
        s->overland.lowspots.assign(2, low_spot{});
        s->overland.lowspots[1] = spot;
        s->overland.nlowspots = 1;
        clear_error(err_rec);
        return console_of([&] { build_connectivity(*s); });
    }
};

TEST(LowSpots, ChecksAgainstTheDikes) {
    const std::string connect = "building cell to cell connectivity information\n";
    struct spot_case {
        low_spot spot;
        int neighbour_code;
        std::string message;  // empty: accepted
    };
    // The fields of a spot are row, column, flow direction, fraction of the grid size, elevation
    // and routing value. A fraction of 1.5 is still accepted and 1.51 is not. Direction 1 crosses
    // the top edge and 2 the right edge; 3 is refused. Since the dike runs along the top of cell
    // 5, direction 2 there fails, and cell 1 has no dike to cross.
    const std::vector<spot_case> cases = {
        {{2, 2, 1, 1.5, 2.0, 9.0}, 4, ""},
        {{2, 2, 1, 1.51, 2.0, 0.0}, 4,
         "\nThe fraction of the grid-size specified for the lowspot in the grid at\n"
         "row 2 col 2 is unreasonable, with a value of 1.510000.  Acceptable\n"
         " values range from 0.0 to 1.5.  Change the value.  Program terminated.\n"},
        {{2, 2, 3, 1.0, 2.0, 0.0}, 4,
         "\nThe low spot flow direction specified in row 2 col 2 in the file spots.txt\n"},
        {{2, 2, 1, 1.0, 2.0, 0.0}, 2,
         "\nThe low spot you have specified in the grid at row 2  col 2 does not\n"
         "cross the dike.  Rather, it runs _along_ the dike.  You specified flow\n"
         "at this low spot across the top boundary of the cell, while the dike\n"
         "is running in a different direction than along the top of the cell.\n"
         "Program terminated.\n"},
        {{2, 2, 1, 1.0, 0.5, 0.0}, 4, "is 0.500000 m.  This elevation is lower than the\n"},
        {{1, 1, 1, 1.0, 2.0, 0.0}, 4, "There is no dike adjacent to this grid cell.  Program stopped.\n"},
        {{2, 2, 2, 1.0, 2.0, 0.0}, 4, "\nYou have specified a low spot on the right boundary of the grid\n"},
        {{7, 2, 1, 1.0, 2.0, 0.0}, 4,
         "\nThe low spot in row 7 col 2 in the file spots.txt lies outside the grid\n"},
        {{2, -1, 1, 1.0, 2.0, 0.0}, 4,
         "\nThe low spot in row 2 col -1 in the file spots.txt lies outside the grid\n"},
    };
    for (const auto& c : cases) {
        lowspot_fixture f;
        // Must be set before the check runs. A 2 here no longer matches the top dike of cell 5,
        // which produces the "runs along the dike" refusal.
        f.s->overland.dike_cells[2] = c.neighbour_code;
        const std::string out = f.check(c.spot);
        if (c.message.empty()) {
            EXPECT_EQ(out, connect);
            EXPECT_EQ(err_rec.fatal, 0);
            // The accepted spot came in with 9.0, so the check itself resets the routing value to
            // 0.
            EXPECT_DOUBLE_EQ(f.s->overland.lowspots[1].routing_value, 0.0);
        } else {
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
            EXPECT_EQ(err_rec.fatal, 1) << c.message;
        }
    }
}

TEST(LowSpots, NotCheckedWithoutADikeMap) {
    lowspot_fixture f;
    f.s->run.options.dike_map_given = 0;
    // Row, column, direction and fraction would each be refused if the spot were checked; without
    // a dike map the whole check is skipped, although a low-spot file is still flagged as given.
    f.check({99, 99, 3, 9.0, 0.0, 0.0});
    EXPECT_EQ(err_rec.fatal, 0);
}

}  // namespace
