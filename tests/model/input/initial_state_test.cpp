// Initial water state: the soil column of Green-Ampt with redistribution
// against the water table, the initial soil, groundwater and Richards
// volumes, the initial surface volume and the soil-moisture locations.
#include <gtest/gtest.h>

#include "model/input/input_sequence.h"
#include "model/input/theta_locations.h"
#include "model_test_support.h"
#include "soil_test_support.h"

namespace {

using namespace soil_testing;
using model_testing::open_text;
using testing_support::console_of;
using zorva::err_rec;

// Builds one row of three 10 m cells with the ground at 100 m, so that each cell meets the water
// table differently: below the surface, exactly at it, and above it under a lake. The single call
// in the test that uses it then covers all three cases.
std::unique_ptr<zorva::model_state> redist_state() {
    auto s = grid_state(1, 3, 10.0);
    s->soil.inf_redist = 1;
    s->run.options.water_table_given = 1;
    s->soil.soil_moist_depth_cm = 100.0;
    // These arrays have to exist before the loop below fills elevation, moisture and porosity,
    // which are indexed by cell number from 1.
    make(*s, {&s->soil.infil_rate, &s->soil.ga_pulse_infil_depth, &s->soil.ga_pulse_infil_prev, &s->soil.recharge_depth,
              &s->soil.infil_depth, &s->soil.ga_front_depth, &s->soil.soil_column_depth_cm, &s->soil.column_water_cm,
              &s->soil.top_layer_water_cm, &s->soil.lower_layer_water_cm, &s->overland.exfil_depth, &s->grid.elevation,
              &s->groundwater.water_table, &s->soil.moisture, &s->soil.porosity});
    make_int(*s, {&s->soil.ga_dry_mark, &s->soil.ga_redist_start_mark, &s->soil.ga_redist_state,
                  &s->soil.ga_last_wet_mark, &s->groundwater.gw_surface_cell, &s->channel.lake_cell});
    for (int c = 1; c <= 3; ++c) {
        s->grid.elevation[c] = 100.0;
        s->soil.moisture[c] = 0.2;
        s->soil.porosity[c] = 0.45;
    }
    s->groundwater.water_table[1] = 99.7;   // 0.3 m below
    s->groundwater.water_table[2] = 100.0;  // at the surface
    s->groundwater.water_table[3] = 100.5;  // above, on a channel-lake cell
    // The lake exemption needs both the general switch and the mark on the cell; cells 1 and 2
    // stay ordinary land.
    s->channel.lakes_on = 1;
    s->channel.lake_cell[3] = 1;
    return s;
}

TEST(InitialState, RedistributionColumnAgainstTheWaterTable) {
    auto s = redist_state();
    zorva::check_lake_levels(*s);
    // The column ends at the water table, not at the 100 cm soil depth: (100.0 - 99.7) m is 30 cm.
    EXPECT_NEAR(s->soil.soil_column_depth_cm[1], 30.0, 1e-9);
    // 30 cm of soil at moisture 0.2 holds 6 cm of water, which the next two checks split into 2 cm
    // above and 4 cm below.
    EXPECT_NEAR(s->soil.column_water_cm[1], 6.0, 1e-9);
    EXPECT_NEAR(s->soil.top_layer_water_cm[1], 2.0, 1e-12);
    EXPECT_NEAR(s->soil.lower_layer_water_cm[1], 4.0, 1e-9);
    // With the water table at the surface no column is left, so the moisture rises from 0.2 to the
    // porosity.
    EXPECT_DOUBLE_EQ(s->soil.moisture[2], 0.45);
    EXPECT_DOUBLE_EQ(s->soil.soil_column_depth_cm[2], 0.0);
    EXPECT_EQ(s->groundwater.gw_surface_cell[2], 1);
    // Cell 3 has its water table 0.5 m above the ground, yet the lake mark keeps it from being
    // flagged as a groundwater surface cell.
    EXPECT_EQ(s->groundwater.gw_surface_cell[3], 0);
    EXPECT_EQ(s->groundwater.gw_surface_any, 1);
    // Only cell 1 contributes: 6 cm is 0.06 m, over a cell of 100 square metres, giving 6 cubic
    // metres.
    EXPECT_NEAR(s->soil.soil_column_volume_init, 6.0 / 100.0 * 100.0, 1e-9);
    EXPECT_NEAR(s->soil.soil_volume_init, s->soil.soil_column_volume_init, 1e-12);
}

TEST(InitialState, NoInfiltrationLeavesTheSoilAlone) {
    auto s = grid_state(2, 2);
    zorva::check_lake_levels(*s);
    EXPECT_DOUBLE_EQ(s->soil.soil_volume_init, 0.0);
    EXPECT_DOUBLE_EQ(s->soil.soil_column_volume_init, 0.0);
}

TEST(InitialState, GroundwaterAndRichardsVolumes) {
    auto s = grid_state(1, 2, 10.0);
    s->groundwater.gw_simulation = 1;
    s->soil.inf_richards = 1;
    make(*s, {&s->groundwater.water_table, &s->groundwater.aquifer_bottom, &s->groundwater.gw_porosity,
              &s->groundwater.gw_leak_rate, &s->soil.infil_rate, &s->soil.ga_pulse_infil_depth,
              &s->soil.ga_pulse_infil_prev, &s->soil.recharge_depth, &s->soil.infil_depth, &s->soil.net_infil_depth});
    make_int(*s, {&s->soil.richards_cell_on, &s->soil.cell_soil_nodes});
    s->soil.richards_nodes.DZ = zorva::alloc_2d_double(2, 4, false);
    s->soil.richards_nodes.THETA = zorva::alloc_2d_double(2, 4, false);
    for (int c = 1; c <= 2; ++c) {
        s->groundwater.water_table[c] = 5.0;
        s->groundwater.aquifer_bottom[c] = 3.0;
        s->groundwater.gw_porosity[c] = 0.25;
        // A nonzero start value, so that the zero expected after the call proves the rate was
        // reset.
        s->groundwater.gw_leak_rate[c] = 7.0;
        s->soil.cell_soil_nodes[c] = 3;
        for (int j = 1; j <= 3; ++j) {
            s->soil.richards_nodes.DZ[c][j] = 10.0;
            s->soil.richards_nodes.THETA[c][j] = 0.3;
        }
    }
    zorva::check_lake_levels(*s);
    // Two cells, each with 5.0 - 3.0 = 2 m of saturated depth, porosity 0.25 and 100 square
    // metres, give 100 cubic metres.
    EXPECT_DOUBLE_EQ(s->groundwater.gw_volume_init, 2 * 2.0 * 0.25 * 100.0);
    EXPECT_DOUBLE_EQ(s->groundwater.gw_leak_rate[1], 0.0);
    EXPECT_EQ(s->soil.richards_cell_on[2], 1);
    // Two counted nodes of 10 cm at 0.3 hold 6 cm a cell, so two cells give 12 cubic metres;
    // counting the third node would give 18.
    EXPECT_NEAR(s->soil.soil_volume_init, 2 * 2 * 10.0 * 0.3 / 100.0 * 100.0, 1e-9);  // last node not counted
}

TEST(InitialState, SurfaceVolumeLeavesOutLakeCells) {
    auto s = grid_state(1, 3, 30.0);
    make(*s, {&s->overland.ov_depth});
    make_int(*s, {&s->channel.lake_cell});
    s->overland.ov_depth[1] = 0.1;
    s->overland.ov_depth[2] = 5.0;
    s->channel.lakes_on = 1;
    s->channel.lake_cell[2] = 1;
    zorva::init_surface_volume(*s);
    // Cell 1 holds 0.1 m over 900 square metres. The 5 m on lake cell 2 would add 4500 if it were
    // counted.
    EXPECT_NEAR(s->run.initial_surface_volume, 90.0, 1e-9);
}

TEST(InitialState, ThetaLocations) {
    testing_support::TempDir dir;
    auto s = grid_state(2, 2);
    s->run.options.in_theta_location_given = 1;
    s->soil.inf_richards = 1;
    // The first line gives the number of locations and the largest node count; each further line
    // gives row, column, node count and the nodes themselves.
    s->soil.in_theta_location_fp = open_text(dir, "theta.txt", "2 3\n1 2 2 4 5\n2 2 3 1 2 3\n");
    zorva::read_theta_locations(*s);
    EXPECT_EQ(err_rec.fatal, 0);
    EXPECT_EQ(s->soil.ntheta_locations, 2);
    // Cells are numbered along the rows, so row 1, column 2 of the 2 x 2 grid is cell 2, and row
    // 2, column 2 is cell 4.
    EXPECT_EQ(s->soil.theta_location_cell[1], 2);
    EXPECT_EQ(s->soil.theta_location_cell[2], 4);
    EXPECT_EQ(s->soil.theta_location_ndepths[1], 2);
    EXPECT_EQ(s->soil.theta_location_nodes[2][3], 3);
}

// A node list of size zero cannot be made: its message is printed and the
// locations are read all the same.
TEST(InitialState, ThetaLocationsWithoutNodesGoOn) {
    testing_support::TempDir dir;
    auto s = grid_state(2, 2);
    s->run.options.in_theta_location_given = 1;
    s->soil.inf_richards = 1;
    s->soil.in_theta_location_fp = open_text(dir, "theta.txt", "2 0\n1 2 0\n2 2 0\n");
    const std::string out = console_of([&] { zorva::read_theta_locations(*s); });
    EXPECT_EQ(err_rec.fatal, 0) << out;
    EXPECT_NE(out.find("Error allocating memory for variable cell_num\n"), std::string::npos) << out;
    EXPECT_EQ(s->soil.ntheta_locations, 2);
    EXPECT_EQ(s->soil.theta_location_cell[1], 2);
    EXPECT_EQ(s->soil.theta_location_cell[2], 4);
    EXPECT_EQ(s->soil.theta_location_ndepths[2], 0);
}

TEST(InitialState, ThetaLocationFaults) {
    testing_support::TempDir dir;
    struct fault {
        // Selects the line format: with 0 a location is only a row and a column, with 1 the node
        // counts and nodes are read as well.
        int richards;
        const char* text;
        const char* message;
    };
    // In order: three locations announced but two given, a row beyond the grid, three nodes where
    // the first line allows two, and a location count below zero.
    const fault cases[] = {
        {0, "3\n1 1\n2 2\n", "End of file reached in file theta.txt, exiting\n"},
        {0, "1\n3 1\n", "row 3, column 1, outside the 2 x 2 grid"},
        {1, "1 2\n1 1 3 1 2 3\n", "lists 3 nodes, more than the 2"},
        {1, "-1 2\n", "negative count"},
    };
    for (const fault& f : cases) {
        auto s = grid_state(2, 2);
        s->run.options.in_theta_location_given = 1;
        s->soil.inf_richards = f.richards;
        // The end-of-file message quotes this name, so it has to match the text expected in the
        // first case.
        s->run.options.in_theta_location = "theta.txt";
        s->soil.in_theta_location_fp = open_text(dir, "theta.txt", f.text);
        const std::string out = console_of([&] { zorva::read_theta_locations(*s); });
        EXPECT_EQ(err_rec.fatal, 1) << f.text;
        EXPECT_NE(out.find(f.message), std::string::npos) << out;
    }
}

}  // namespace
