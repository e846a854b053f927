// The water-table coupling on the model state: one cell's Brooks-Corey column
// of 2 cm nodes in its first soil layer re-fitted after the aquifer moved its
// water table, with the exchanged depth, and fixed-head cells left alone.
#include <gtest/gtest.h>

#include <cmath>

#include "model/input/soil_tables.h"
#include "model/process/groundwater.h"
#include "model/run/run_steps.h"
#include "soil_test_support.h"

namespace {

using namespace zorva;

constexpr int nodes = 20;

// Layers of 10, 20 and 70 cm with 2, 5 and 10 cm nodes; saturated moisture
// 0.4 in layer 1; residual 0.05, bubbling pressure -10 cm, lambda 0.5, and a
// retention curve that is saturated above -10 cm.
std::unique_ptr<model_state> one_column() {
    auto s = soil_testing::grid_state(1, 1);
    s->soil.inf_richards = 1;
    s->run.options.richards_c_option = 1;
    s->soil.richards_node_dim = nodes;
    s->groundwater.aquifer_delta_z = 0.5;
    richards_node_arrays& r = s->soil.richards_nodes;
    for (auto* a : {&r.DZ, &r.PHEAD, &r.THETA, &r.THETAS, &r.THETAR, &r.LAM, &r.BP, &r.thehac, &r.BChc})
        *a = alloc_2d_double(1, nodes, false);
    for (auto* a : {&s->soil.cell_wt_node, &s->soil.cell_soil_nodes, &s->groundwater.gw_surface_cell,
                    &s->soil.cell_soil_type, &s->groundwater.gw_boundary})
        alloc_1d_int(1, *a);
    for (auto* a : {&s->grid.elevation, &s->groundwater.aquifer_bottom, &s->groundwater.water_table,
                    &s->groundwater.gw_coupling_depth})
        alloc_1d_double(1, *a);
    for (auto* a : {&s->soil.layer1_last_node, &s->soil.layer2_last_node, &s->soil.layer3_last_node})
        alloc_1d_int(2, *a);
    s->soil.cell_soil_type[1] = 1;
    s->soil.layer1_last_node[1] = 5;
    s->soil.layer2_last_node[1] = 9;
    s->soil.layer3_last_node[1] = 16;
    auto& v = s->soil.soil_types[1].value;
    const double t[3] = {10, 20, 70}, g[3] = {2, 5, 10}, ts[3] = {0.4, 0.45, 0.5};
    for (std::size_t l = 0; l < 3; ++l) {
        v[static_cast<std::size_t>(soil_slot_thickness) + l] = t[l];
        v[static_cast<std::size_t>(soil_slot_dz) + l] = g[l];
        v[static_cast<std::size_t>(soil_slot_thetas) + l] = ts[l];
    }
    for (int n = 0; n <= nodes; ++n) {
        r.THETAS[1][n] = n <= 5 ? 0.4 : 0.45;
        r.THETAR[1][n] = 0.05;
        r.LAM[1][n] = 0.5;
        r.BP[1][n] = -10.0;
        r.BChc[1][n] = -10.0;
        r.thehac[1][n] = r.THETAS[1][n];
    }
    // Water table at 9.95 m under ground at 10 m: nodes of 2, 2 and 1 cm at
    // moisture 0.3 over the saturated node 4.
    const double dz[5] = {0, 2, 2, 1, 2}, theta[5] = {0, 0.3, 0.3, 0.3, 0.4};
    for (int n = 1; n <= 4; ++n) {
        r.DZ[1][n] = dz[n];
        r.THETA[1][n] = theta[n];
    }
    s->soil.cell_wt_node[1] = 4;
    s->soil.cell_soil_nodes[1] = 16;
    s->grid.elevation[1] = 10.0;
    s->groundwater.aquifer_bottom[1] = 0.0;
    s->groundwater.water_table[1] = 9.95;
    return s;
}

// Water (cm) of the nodes above the saturated node.
double column_water(const model_state& s) {
    double w = 0.0;
    for (int n = 1; n < s.soil.cell_wt_node[1]; ++n)
        w += s.soil.richards_nodes.THETA[1][n] * s.soil.richards_nodes.DZ[1][n];
    return w;
}

// The depth handed to the aquifer is what the column lost, and it is kept for
// the groundwater step's books.
void expect_exchange_booked(const model_state& s, double water_before) {
    EXPECT_NEAR(water_before - column_water(s), s.groundwater.gw_coupling_depth[1], 1e-12);
    EXPECT_NEAR(s.groundwater.gw_to_unsat_sum, s.groundwater.gw_coupling_depth[1], 1e-12);
}

TEST(WaterTableCoupling, FallingTableSpreadsTheCutNodeAndDrawsOnTheAquifer) {
    auto s = one_column();
    s->groundwater.water_table[1] = 9.925;
    const double before = column_water(*s);
    ASSERT_TRUE(couple_water_table(*s, groundwater_args_for(*s, 60.0), 1));
    expect_exchange_booked(*s, before);
    const richards_node_arrays& r = s->soil.richards_nodes;
    EXPECT_EQ(s->soil.cell_wt_node[1], 5);
    EXPECT_EQ(s->groundwater.gw_surface_cell[1], 0);
    // Nodes 1-3 whole, node 4 cut at the new table to 1.5 cm, saturated node 5 of 2 cm.
    const double dz[6] = {0, 2, 2, 2, 1.5, 2};
    for (int n = 1; n <= 5; ++n) EXPECT_NEAR(r.DZ[1][n], dz[n], 1e-9) << n;
    // The 0.3 cm of old node 3 spread over the 3.5 cm down to the table, with
    // its Brooks-Corey head.
    const double spread = 0.3 / 3.5;
    EXPECT_NEAR(r.THETA[1][3], spread, 1e-12);
    EXPECT_NEAR(r.PHEAD[1][3], -10.0 / std::pow((spread - 0.05) / 0.35, 2.0), 1e-6);
    // Node 4, far drier than its hydrostatic head of -1.5 cm allows, takes that
    // head (saturated on this curve) and its water from the aquifer; capped, it
    // is hydrostatic over node 5.
    EXPECT_NEAR(r.THETA[1][4], 0.4, 1e-12);
    EXPECT_NEAR(r.PHEAD[1][4], 0.75, 1e-9);
    EXPECT_NEAR(r.PHEAD[1][5], 2.5, 1e-9);
    EXPECT_NEAR(r.THETA[1][5], 0.4, 1e-12);
    EXPECT_NEAR(s->groundwater.gw_coupling_depth[1], -1.5 * (0.4 - spread), 1e-9);
    EXPECT_NEAR(r.THETA[1][1], 0.3, 1e-12);  // nodes above keep their water
}

TEST(WaterTableCoupling, RisingTableReturnsTheWaterOfTheNodesBelowIt) {
    auto s = one_column();
    s->groundwater.water_table[1] = 9.965;
    const double before = column_water(*s);
    ASSERT_TRUE(couple_water_table(*s, groundwater_args_for(*s, 60.0), 1));
    expect_exchange_booked(*s, before);
    const richards_node_arrays& r = s->soil.richards_nodes;
    EXPECT_EQ(s->soil.cell_wt_node[1], 3);
    EXPECT_NEAR(r.DZ[1][2], 1.5, 1e-9);
    EXPECT_NEAR(r.DZ[1][3], 2.0, 1e-9);
    EXPECT_NEAR(r.THETA[1][3], 0.4, 1e-12);
    EXPECT_NEAR(r.PHEAD[1][3], 1.0, 1e-12);
    // Old node 3 and the half of node 2 now below the table: the column loses no water.
    EXPECT_NEAR(s->groundwater.gw_coupling_depth[1], 0.3 * 1.0 + 0.3 * 0.5, 1e-9);
    EXPECT_NEAR(r.THETA[1][2], 0.3, 1e-12);
}

TEST(WaterTableCoupling, TableAboveTheGroundMakesASaturatedSourceCell) {
    auto s = one_column();
    s->groundwater.water_table[1] = 10.02;
    const double before = column_water(*s);
    ASSERT_GT(before, 0.0);
    ASSERT_TRUE(couple_water_table(*s, groundwater_args_for(*s, 60.0), 1));
    EXPECT_EQ(s->soil.cell_wt_node[1], 1);
    EXPECT_EQ(s->groundwater.gw_surface_cell[1], 1);
    EXPECT_NEAR(s->soil.richards_nodes.PHEAD[1][1], 1.0 + 2.0, 1e-9);
    // The soil the table rose over gives its water to the aquifer.
    expect_exchange_booked(*s, before);
}

TEST(WaterTableCoupling, FixedHeadCellsAreNotTouched) {
    for (int code : {2, 5}) {
        auto s = one_column();
        s->groundwater.gw_boundary[1] = code;
        s->groundwater.gw_coupling_depth[1] = 4.0;
        s->groundwater.water_table[1] = 9.5;
        ASSERT_TRUE(couple_water_table(*s, groundwater_args_for(*s, 60.0), 1));
        EXPECT_EQ(s->groundwater.gw_coupling_depth[1], 0.0);
        EXPECT_EQ(s->soil.cell_wt_node[1], 4);
        EXPECT_EQ(s->soil.richards_nodes.DZ[1][3], 1.0);
    }
}

}  // namespace
