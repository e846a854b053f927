// Storage coefficient of the aquifer where the water table moves through a
// Richards soil column: the sub-step scan of one cell and the coefficient
// after a move, on a hand-built column of 2 cm nodes.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "model/input/soil_tables.h"
#include "model/process/groundwater_fields.h"

namespace {

using namespace zorva;

// Cell 1: water table in node k = 5 of a six-node column, ground at 10 m.
struct column_fixture : ::testing::Test {
    std::vector<double> theta{0, 0.3, 0.3, 0.3, 0.3, 0.4, 0.4}, thetas{0.5, 0.5, 0.2, 0.2, 0.4, 0.4, 0.4},
        dz{0, 2, 2, 2, 2, 2, 2};
    double* theta_rows[2] = {nullptr, theta.data()};
    double* thetas_rows[2] = {nullptr, thetas.data()};
    double* dz_rows[2] = {nullptr, dz.data()};
    int wt_node[2] = {0, 5}, soil_type[2] = {0, 1};
    std::array<soil_type_rec, soil_type_count> types{};
    double head[2] = {0, 9.9}, elevation[2] = {0, 10.0}, storage[2] = {0, 0}, source[2] = {0, 0};
    gw_fields f;

    void SetUp() override {
        soil_type_rec& t = types[1];
        for (int layer = 0; layer < 3; ++layer) {
            t.value[static_cast<std::size_t>(soil_slot_thickness + layer)] = 4.0;  // cm
            t.value[static_cast<std::size_t>(soil_slot_dz + layer)] = 2.0;
        }
        f.ncells = 1;
        f.soil = {theta_rows, thetas_rows, dz_rows, wt_node, soil_type, types.data(), 6};
        f.head = head;
        f.elevation = elevation;
        f.storage = storage;
        f.source = source;
        f.delta_z = 0.1;
    }
};

TEST_F(column_fixture, SubstepScanCountsTheNodesTheHeadCrosses) {
    struct scan_case {
        double source, step;
        int layers;
        double storage, step_after;
    };
    const scan_case cases[] = {
        {-1.0 / 100.0 / 10.0, 10.0, 2, 1.0 / 3.0, 10.0},  // a 1 cm rise fills node 4 and half of node 3
        {0.0, 10.0, 0, 0.4, 10.0},                        // no source: no node, the node above's moisture
        {0.02 / 100.0, 100.0, 2, 0.4, 100.0},             // a 2 cm fall: 2 / (0.4 x 2) layers
    };
    for (const scan_case& c : cases) {
        source[1] = c.source;
        double s = c.step;
        EXPECT_EQ(gw_substep_layers(1, f, s), c.layers) << c.source;
        EXPECT_NEAR(storage[1], c.storage, 1e-12) << c.source;
        EXPECT_EQ(s, c.step_after) << c.source;
    }
}

TEST_F(column_fixture, NearTheGroundTheStepShrinksToWhatTheTopNodeHolds) {
    wt_node[1] = 2;
    source[1] = -1e-4;  // 1 cm of rise in 100 s, node 1 holds 0.2 x 2 cm of room
    double s = 100.0;
    EXPECT_EQ(gw_substep_layers(1, f, s), 0);
    EXPECT_DOUBLE_EQ(s, 0.2 * 2.0 / (1e-4 * 100.0));
    head[1] = 10.5;  // above the ground
    EXPECT_EQ(gw_substep_layers(1, f, s), 0);
    EXPECT_DOUBLE_EQ(storage[1], thetas[1]);
}

TEST_F(column_fixture, FallingWalkStopsAtTheLastNode) {
    dz[5] = dz[6] = 0.0;  // nodes that hold nothing below the water table
    const double start[2] = {0, 9.95};
    gw_specific_yield(1, f, start);  // a 5 cm fall with nothing to walk through
    EXPECT_DOUBLE_EQ(storage[1], thetas[4]);
    dz[5] = dz[6] = 2.0;
    head[1] = 9.88;
    const double from[2] = {0, 9.9};
    gw_specific_yield(1, f, from);  // a 2 cm fall through node 5
    EXPECT_DOUBLE_EQ(storage[1], 0.4);
}

}  // namespace
