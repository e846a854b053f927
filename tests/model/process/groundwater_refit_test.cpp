// Re-fitting a soil column to a moved water table: a column of 2 cm nodes in
// its first layer, with a linear moisture-head relation standing in for the
// soil's retention curve.
#include <gtest/gtest.h>

#include <vector>

#include "model/process/water_table.h"

namespace {

using namespace zorva;

struct refit_fixture : ::testing::Test {
    static constexpr int nodes = 40;
    std::vector<double> dz = std::vector<double>(nodes + 1, 0.0), phead = dz, theta = dz,
                        thetas = std::vector<double>(nodes + 1, 0.45), old_dz = dz, old_theta = dz;
    soil_column c;
    column_properties props;

    static void head_from_theta(void* context, int n) {
        auto* f = static_cast<refit_fixture*>(context);
        f->phead[static_cast<std::size_t>(n)] =
            -100.0 * (f->thetas[static_cast<std::size_t>(n)] - f->theta[static_cast<std::size_t>(n)]);
    }
    static void theta_from_head(void* context, int n) {
        auto* f = static_cast<refit_fixture*>(context);
        const auto k = static_cast<std::size_t>(n);
        f->theta[k] = f->thetas[k] + f->phead[k] / 100.0;
    }
    void SetUp() override {
        c.dz = dz.data();
        c.phead = phead.data();
        c.theta = theta.data();
        c.thetas = thetas.data();
        c.last_node = nodes;
        c.layer_end[0] = 5;
        c.layer_end[1] = 9;
        c.layer_end[2] = 16;
        const double t[3] = {10, 20, 70}, g[3] = {2, 5, 10}, s[3] = {0.4, 0.45, 0.5};
        for (int l = 0; l < 3; ++l) {
            c.t[l] = t[l];
            c.g[l] = g[l];
            c.s[l] = s[l];
        }
        c.elevation = 10.0;
        c.bottom = 0.0;
        c.delta_z = 0.5;
        props = {head_from_theta, theta_from_head, this};
    }
    // Lays the column for water table h, then gives its unsaturated nodes moisture 0.3.
    void lay(double h) {
        c.water_table = h;
        c.wt_node = 0;
        refit_column(c, props, old_dz.data(), old_theta.data());
        for (int n = 1; n < c.wt_node; ++n) theta[static_cast<std::size_t>(n)] = 0.3;
    }
    double move_to(double h) {
        c.water_table = h;
        return refit_column(c, props, old_dz.data(), old_theta.data());
    }
};

TEST_F(refit_fixture, WaterTableAboveTheGroundLeavesOneNode) {
    lay(9.95);  // nodes of 2, 2 and 1 cm at moisture 0.3
    // The soil the table rose over gives its water to the aquifer.
    EXPECT_NEAR(move_to(10.03), 0.3 * 5.0, 1e-9);
    EXPECT_EQ(c.wt_node, 1);
    EXPECT_EQ(c.sat_source, 1);
    EXPECT_DOUBLE_EQ(dz[1], 2.0);
    EXPECT_NEAR(phead[1], 1.0 + 3.0, 1e-9);  // half the node plus the ponding, cm
}

TEST_F(refit_fixture, RiseReturnsTheWaterOfTheNodesNowBelowIt) {
    lay(9.93);  // nodes of 2, 2, 2 and 1 cm, saturated node 5
    ASSERT_EQ(c.wt_node, 5);
    // Old nodes 3 and 4, and the 0.5 cm of node 2 now below the table.
    EXPECT_NEAR(move_to(9.965), 0.3 * 2.0 + 0.3 * 1.0 + 0.3 * 0.5, 1e-9);
    EXPECT_EQ(c.wt_node, 3);
    EXPECT_NEAR(dz[2], 1.5, 1e-9);
    EXPECT_DOUBLE_EQ(theta[3], 0.4);
}

TEST_F(refit_fixture, SliverBelowANodeJoinsTheNodeAbove) {
    lay(9.94 + 1e-9);  // node 3 ends 1e-9 m above the bottom of its 2 cm
    ASSERT_EQ(c.wt_node, 4);
    const double water = theta[3] * dz[3];
    EXPECT_NEAR(move_to(9.94 - 1e-7), 0.0, 1e-12);
    EXPECT_EQ(c.wt_node, 4);
    EXPECT_NEAR(dz[3], 2.0 + 1e-5, 1e-9);
    EXPECT_NEAR(theta[3] * dz[3], water, 1e-12);  // the node keeps its water
}

TEST_F(refit_fixture, ThinNodeAboveTheSaturatedNodeIsMerged) {
    lay(9.95);  // nodes of 2, 2 and 1 cm
    ASSERT_EQ(c.wt_node, 4);
    EXPECT_NEAR(move_to(9.955), 0.0, 1e-12);
    EXPECT_EQ(c.wt_node, 3);
    EXPECT_NEAR(dz[2], 2.5, 1e-9);
    EXPECT_NEAR(theta[2], 0.36, 1e-9);  // 0.6 cm + 0.3 cm over 2.5 cm
    EXPECT_DOUBLE_EQ(dz[3], 2.0);
    EXPECT_DOUBLE_EQ(theta[3], 0.4);
}

// A table that falls out of a one-node column into the second node, a thin
// sliver below it merged into the first: the new soil node's water comes from
// the aquifer, whichever way the column is laid.
TEST_F(refit_fixture, FallOutOfAOneNodeColumnTakesTheNewSoilWaterFromTheAquifer) {
    for (const double h : {9.9799, 9.975}) {
        SCOPED_TRACE(h);
        lay(9.985);  // the table in the first node: one saturated node
        ASSERT_EQ(c.wt_node, 1);
        const double moved = move_to(h);
        ASSERT_EQ(c.wt_node, 2);
        EXPECT_LT(theta[1], thetas[1]);
        EXPECT_NEAR(moved, -theta[1] * dz[1], 1e-12);
    }
}

// However the column changes, what its soil nodes gain the aquifer gives and
// what they lose it takes: a table moved up and down through the layers.
TEST_F(refit_fixture, MovedWaterIsWhatTheSoilNodesLost) {
    lay(9.93);
    const auto soil = [&] {
        double w = 0.0;
        for (int n = 1; n < c.wt_node; ++n) w += theta[static_cast<std::size_t>(n)] * dz[static_cast<std::size_t>(n)];
        return w;
    };
    for (const double h : {9.9799, 9.96, 9.985, 9.7, 9.9401, 9.55, 9.9, 10.01, 9.93, 9.6}) {
        SCOPED_TRACE(h);
        const double before = soil();
        const double moved = move_to(h);
        EXPECT_NEAR(moved, before - soil(), 1e-9);
    }
}

}  // namespace
