// Groundwater inputs: boundary codes, static fluxes per unit area, aquifer
// conductivity in m/s, porosity sources, well-level points, and the refusal of
// off-grid points, negative counts and projects without a conductivity source.
#include <gtest/gtest.h>

#include "model/input/groundwater_inputs.h"
#include "model_test_support.h"
#include "soil_test_support.h"

namespace {

using namespace soil_testing;
using model_testing::open_text;
using testing_support::console_of;
using zorva::err_rec;

// Builds a 2 x 2 groundwater project that reads without error. A test then changes one setting to
// reach the behaviour it wants; the boundary text is the body of the boundary map, row by row.
std::unique_ptr<zorva::model_state> gw_state(testing_support::TempDir& dir, const std::string& boundary) {
    auto s = grid_state(2, 2, 10.0);
    s->groundwater.gw_simulation = 1;
    s->run.options.gw_boundfile = "bound.map";
    s->groundwater.gw_boundfile_fp = open_text(dir, "bound.map", header(2, 2) + boundary);
    // The maps are read into these arrays, so they have to be allocated before the reader runs.
    make(*s, {&s->groundwater.gw_static_flux, &s->groundwater.gw_hycond, &s->groundwater.gw_hycond_row,
              &s->groundwater.gw_porosity, &s->groundwater.gw_storage_coef, &s->groundwater.gw_dist_col,
              &s->groundwater.gw_dist_row});
    make_int(*s, {&s->groundwater.gw_boundary});
    // One porosity source and one conductivity source are given, because the reader refuses a
    // project that lacks either. The last two refusal cases each switch one of them off.
    s->run.options.gw_unif_porosity_given = 1;
    s->run.options.gw_unif_porosity = 0.3;
    s->run.options.gw_hycond_map_given = 1;
    // A map value of 36 must come out as 1e-4 m/s, a division by 360000, which is the conversion
    // from cm/h.
    s->groundwater.gw_hycond_map_fp = open_text(dir, "k.map", uniform_map(2, 2, 36.0));
    return s;
}

TEST(GroundwaterInputs, ConductivityFluxAndPorosity) {
    testing_support::TempDir dir;
    auto s = gw_state(dir, "1 6\n1 1\n");
    // The table holds a count, then row, column and flux. Row 1, column 2 is cell 2, the cell with
    // boundary code 6, and that code is enough to have the table read.
    s->run.options.gw_fluxboundtable = dir.write("flux.txt", "1\n1 2 86400.0\n").string();
    console_of([&] { zorva::read_groundwater(*s); });
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(s->groundwater.gw_boundary[2], 6);
    EXPECT_EQ(s->groundwater.nstatic_flux, 1);
    // 86400 per day is 1 per second, and spread over a cell of 10 m x 10 m it gives 0.01.
    EXPECT_NEAR(s->groundwater.gw_static_flux[2], 0.01, 1e-15);
    EXPECT_NEAR(s->groundwater.gw_hycond[3], 1e-4, 1e-18);
    EXPECT_NEAR(s->groundwater.gw_hycond_row[3], 1e-4, 1e-18);
    // The storage coefficient takes the uniform porosity of 0.3.
    EXPECT_DOUBLE_EQ(s->groundwater.gw_storage_coef[4], 0.3);
    EXPECT_DOUBLE_EQ(s->groundwater.gw_dist_row[1], 10.0);
    EXPECT_TRUE(s->groundwater.gw_leak_rate);
}

TEST(GroundwaterInputs, FluxTableOnlyWithCodeSixOrTheCard) {
    testing_support::TempDir dir;
    auto s = gw_state(dir, "1 1\n1 3\n");
    // The path cannot be opened, so a run without a fatal error shows that the table was left
    // alone when no cell has code 6 and the card is absent.
    s->run.options.gw_fluxboundtable = "/nonexistent/flux.txt";
    const std::string out = console_of([&] { zorva::read_groundwater(*s); });
    EXPECT_EQ(err_rec.fatal, 0) << out;
    // The cell with code 3 brings up the message about dynamic wells, which does not stop the run.
    EXPECT_NE(out.find("You can't have a dynamic wells"), std::string::npos);

    auto t = gw_state(dir, "1 1\n1 1\n");
    // No cell has code 6 here either. Marking the card as given is enough to make the reader open
    // the table, and the missing file is then fatal.
    t->run.run_parameters.gw_fluxboundtable_given = 1;
    t->run.options.gw_fluxboundtable = "/nonexistent/flux.txt";
    const std::string out2 = console_of([&] { zorva::read_groundwater(*t); });
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(out2.find("Can't open static flux table file: /nonexistent/flux.txt\n"), std::string::npos);
}

TEST(GroundwaterInputs, WellLevelPoints) {
    testing_support::TempDir dir;
    auto s = gw_state(dir, "1 1\n1 1\n");
    s->run.options.gw_well_level_given = 1;
    // The file holds a count and then row and column pairs, stored from index 1: point 1 is row 1,
    // column 2 and point 2 is row 2, column 1.
    s->groundwater.well_location_fp = open_text(dir, "wells.txt", "2\n1 2\n2 1\n");
    console_of([&] { zorva::read_groundwater(*s); });
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(s->groundwater.nwell_level_points, 2);
    EXPECT_EQ(s->groundwater.well_level_row[2], 2);
    EXPECT_EQ(s->groundwater.well_level_col[1], 2);
}

TEST(GroundwaterInputs, RefusesOffGridPointsNegativeCountsAndMissingSources) {
    testing_support::TempDir dir;
    // Each case is a function that spoils one setting of a valid project. The lambdas capture
    // nothing, so they convert to plain function pointers and receive the state and directory as
    // arguments.
    struct refusal {
        const char* name;
        void (*set)(zorva::model_state&, testing_support::TempDir&);
        const char* message;
    };
    const refusal cases[] = {
        {"flux point off the grid",
         [](zorva::model_state& s, testing_support::TempDir& d) {
             // The boundary map of this test has no code 6, so the card must be marked as given or
             // the reader would never look at the table.
             s.run.run_parameters.gw_fluxboundtable_given = 1;
             s.run.options.gw_fluxboundtable = d.write("f1.txt", "1\n3 1 5.0\n").string();
         },
         "row 3, column 1, outside the 2 x 2 grid"},
        {"negative flux count",
         [](zorva::model_state& s, testing_support::TempDir& d) {
             s.run.run_parameters.gw_fluxboundtable_given = 1;
             // A negative count is refused as such, not treated as an empty table.
             s.run.options.gw_fluxboundtable = d.write("f2.txt", "-2\n").string();
         },
         "negative number of entries"},
        {"well point off the grid",
         [](zorva::model_state& s, testing_support::TempDir& d) {
             s.run.options.gw_well_level_given = 1;
             // Rows and columns count from 1, so column 0 is already off the grid.
             s.groundwater.well_location_fp = open_text(d, "w1.txt", "1\n1 0\n");
         },
         "row 1, column 0, outside"},
        {"negative well count",
         [](zorva::model_state& s, testing_support::TempDir& d) {
             s.run.options.gw_well_level_given = 1;
             s.groundwater.well_location_fp = open_text(d, "w2.txt", "-1\n");
         },
         "negative number of points"},
        {"no conductivity source without Richards",
         [](zorva::model_state& s, testing_support::TempDir&) { s.run.options.gw_hycond_map_given = 0; },
         "GW_HYCOND_MAP"},
        {"no porosity source without Richards",
         [](zorva::model_state& s, testing_support::TempDir&) { s.run.options.gw_unif_porosity_given = 0; },
         "GW_POROSITY_MAP"},
    };
    for (const refusal& r : cases) {
        // A new valid project for each case makes the changed setting the sole cause of the
        // refusal.
        auto s = gw_state(dir, "1 1\n1 1\n");
        // The change has to come after gw_state, which sets the same options, and before the read.
        r.set(*s, dir);
        const std::string out = console_of([&] { zorva::read_groundwater(*s); });
        EXPECT_EQ(err_rec.fatal, 1) << r.name;
        EXPECT_NE(out.find(r.message), std::string::npos) << r.name << ": " << out;
    }
}

}  // namespace
