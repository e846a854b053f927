// Overland boundary conditions and dike low spots, as kernels and through
// the entry points the overland step calls.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "model/core/model_state.h"
#include "model/process/overland_flow.h"
#include "overland_test_support.h"

namespace {

using overland_testing::test_plane;

TEST(OverlandBoundary, SlopeAndHeadCellsMoveTheirWater) {
    // 3 x 3 plane: cell 1 a corner (two open edges), cell 5 interior, cell 2 one open edge.
    test_plane p(3, 3, 0.0, 0.05);
    const double dt = 10.0, area = 100.0;
    std::vector<int> codes(10, 0);
    std::vector<double> values(10, 0.0);
    codes[1] = codes[2] = codes[5] = 1;
    values[1] = values[2] = values[5] = 0.04;
    codes[7] = 2;
    values[7] = p.z[7] - 0.5;  // held below its ground: emptied
    codes[9] = 3;
    values[9] = p.z[9] + 0.2;
    p.depth[1] = p.depth[2] = p.depth[5] = 0.02;
    p.depth[7] = 0.03;
    p.depth[9] = 0.05;
    const double one_edge = std::sqrt(0.04) * std::pow(0.02, 1.666667) * 10.0 / 0.05 * dt / area;
    const zorva::ov_boundary_volumes v =
        zorva::boundary_flux(p.grid(), codes.data(), values.data(), p.depth.data(), dt);
    EXPECT_NEAR(p.depth[2], 0.02 - one_edge, 1e-15);
    EXPECT_NEAR(p.depth[1], 0.02 - 2.0 * one_edge, 1e-15);
    EXPECT_EQ(p.depth[5], 0.02);
    EXPECT_EQ(p.depth[7], 0.0);
    EXPECT_NEAR(p.depth[9], 0.2, 1e-12);
    EXPECT_NEAR(v.slope_out, 3.0 * one_edge * area, 1e-12);
    EXPECT_NEAR(v.head_out, 0.03 * area, 1e-12);
    EXPECT_NEAR(v.head_in, 0.15 * area, 1e-9);
    // Outflow beyond the water held empties the cell exactly.
    values[2] = 1e6;
    const zorva::ov_boundary_volumes w =
        zorva::boundary_flux(p.grid(), codes.data(), values.data(), p.depth.data(), dt);
    EXPECT_EQ(p.depth[2], 0.0);
    EXPECT_GT(w.slope_out, 0.0);
}

struct spot_case {
    double h1, h2, crest;  // depths of cells 1 and 2 (ground 100 m), crest elevation
    double width;          // width fraction
    double moved;          // depth that moves from cell 1 to cell 2 (negative: back)
};

TEST(LowSpots, WeirFlowIsLimitedToTheWaterAboveTheCrestAndToLevelling) {
    const double dt = 60.0;
    const auto weir = [&](double head, double w) { return 1.48 * std::pow(head, 1.5) * w * 10.0 * dt / 100.0; };
    for (const spot_case c : {
             spot_case{0.1005, 0.1, 100.0, 0.1, 0.0},                   // surfaces within 1 mm
             spot_case{0.05, 0.02, 100.06, 0.1, 0.0},                   // both below the crest
             spot_case{0.05, 0.0, 100.0, 0.001, weir(0.05, 0.001)},     // free weir flow
             spot_case{0.0, 0.3, 100.0, 0.001, -weir(0.3, 0.001)},      // back towards cell 1
             spot_case{0.3, 0.1, 100.0, 1.0, 0.1},                      // levels the sides, never past
             spot_case{0.3, 0.0, 100.25, 1.0, 0.05},                    // no more than the head over the crest
         }) {
        test_plane p(1, 2, 0.0);
        p.depth[1] = c.h1;
        p.depth[2] = c.h2;
        p.spots.resize(2);
        p.spots[1] = {1, 1, 2, c.width, c.crest, 0.0};
        const zorva::ov_router_io io = p.io();
        zorva::lowspot_flow(io.lowspots, p.z.data(), p.depth.data(), dt, p.dx);
        EXPECT_NEAR(p.depth[1], c.h1 - c.moved, 1e-12) << c.h1 << " " << c.h2;
        EXPECT_NEAR(p.depth[2], c.h2 + c.moved, 1e-12) << c.h1 << " " << c.h2;
    }
}

TEST(LowSpots, AnOverlandLakeSideTakesTheVolume) {
    test_plane p(1, 2, 0.0);
    p.depth[1] = 0.2;
    p.spots.resize(2);
    p.spots[1] = {1, 1, 2, 0.001, 100.0, 0.0};
    std::vector<int> olake{0, 0, 1};
    std::vector<zorva::lake_row> lakes(2);
    lakes[1].stage = 100.05;
    zorva::ov_router_io io = p.io();
    io.lowspots.olake_cell = olake.data();
    io.lowspots.olakes = lakes.data();
    zorva::lowspot_flow(io.lowspots, p.z.data(), p.depth.data(), 60.0, p.dx);
    EXPECT_GT(lakes[1].added_volume, 0.0);
    EXPECT_NEAR(lakes[1].added_volume, (0.2 - p.depth[1]) * 100.0, 1e-12);
}

// A model_state of a 1 x 3 plane, as the input sequence would leave it.
std::unique_ptr<zorva::model_state> state_of_plane() {
    auto s = std::make_unique<zorva::model_state>();
    zorva::construct_model_state(*s);
    test_plane p(1, 3, 0.01);
    s->grid.ncells = 3;
    s->grid.rows = 1;
    s->grid.cols = 3;
    s->grid.gridsize = 10.0;
    s->grid.outlet_cell = 3;
    s->grid.outslope = 0.01;
    for (auto* a : {&s->grid.cell_right, &s->grid.cell_left, &s->grid.cell_up, &s->grid.cell_down,
                    &s->overland.ov_boundary_codes})
        a->assign_zero(3);
    for (auto* a : {&s->grid.elevation, &s->grid.slope_x, &s->grid.slope_y, &s->overland.reten_depth,
                    &s->overland.roughness, &s->overland.ov_depth, &s->overland.ov_flux_x, &s->overland.ov_flux_y,
                    &s->overland.ov_boundary_value, &s->overland.ov_boundary_value2})
        a->assign_zero(3);
    for (int i = 1; i <= 3; ++i) {
        s->grid.cell_right[i] = p.right[static_cast<std::size_t>(i)];
        s->grid.cell_left[i] = p.left[static_cast<std::size_t>(i)];
        s->grid.elevation[i] = p.z[static_cast<std::size_t>(i)];
        s->grid.slope_x[i] = p.sx[static_cast<std::size_t>(i)];
        s->overland.roughness[i] = 0.03;
    }
    return s;
}

TEST(OverlandEntry, BoundaryValueComesFromTheValueColumnAndIsBooked) {
    auto s = state_of_plane();
    s->overland.ov_boundary_codes[1] = 1;
    s->overland.ov_boundary_value[1] = 1.0;    // the type column
    s->overland.ov_boundary_value2[1] = 0.01;  // the boundary slope
    s->overland.ov_depth[1] = 0.02;
    zorva::ov_boundary_flux(*s, 10.0);  // cell 1 has three open edges
    const double expected = 3.0 * std::sqrt(0.01) * std::pow(0.02, 1.666667) * 10.0 / 0.03 * 10.0;
    EXPECT_NEAR(s->overland.slope_bound_volume_out, expected, 1e-12);
    EXPECT_NEAR(s->overland.ov_depth[1], 0.02 - expected / 100.0, 1e-15);
}

TEST(OverlandEntry, NegativeDepthsLeftByAStepAreFilledAndBookedAsTheirOwnTerm) {
    for (int overtype : {1, 3}) {
        auto s = state_of_plane();
        s->run.options.overtype = overtype;
        s->overland.ov_depth[1] = -1e-3;  // upstream: nothing flows into it
        s->overland.ov_depth[2] = 0.01;
        const double q = overtype == 1 ? zorva::explicit_overland_route(*s, {10.0})
                                       : zorva::ade_overland_route(*s, {10.0});
        EXPECT_TRUE(std::isfinite(q));
        for (int i = 1; i <= 3; ++i) EXPECT_GE(s->overland.ov_depth[i], 0.0) << overtype;
        EXPECT_GE(s->overland.ov_cleanup_volume, 1e-3 * 100.0 - 1e-9) << overtype;
        const double stored = (s->overland.ov_depth[1] + s->overland.ov_depth[2] + s->overland.ov_depth[3]) * 100.0;
        EXPECT_NEAR(stored + q * 10.0, (0.01 - 1e-3) * 100.0 + s->overland.ov_cleanup_volume, 1e-9) << overtype;
    }
}

}  // namespace
