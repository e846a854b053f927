// Faces, depth update, sub-steps and the outlet drain of the overland routers.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "model/process/fixed_powers.h"
#include "overland_test_support.h"

namespace {

using overland_testing::router;
using overland_testing::test_plane;

// The cube root of the 5/3 power stays within one unit in the last place of
// the true root over the whole range and hands the rest to the library.
TEST(OverlandCubeRoot, WithinOneUnitInTheLastPlace) {
    for (double x : {1e-200, 3.3e-150, 1e-20, 1.7e-9, 1e-6, 0.001, 0.3, 1.0, 2.0, 7.999999, 8.0, 27.0, 1e3, 4.1e17,
                     9.9e150, 1e200}) {
        const long double root = std::cbrt(static_cast<long double>(x));
        const double y = zorva::cube_root(x);
        const double ulp = std::nextafter(y, std::numeric_limits<double>::infinity()) - y;
        EXPECT_LE(std::fabs(static_cast<double>(static_cast<long double>(y) - root)), ulp) << x;
    }
    EXPECT_EQ(zorva::cube_root(8.0), 2.0);
    EXPECT_EQ(zorva::cube_root(27.0), 3.0);
    for (double x : {0.0, 4e-320, 1e-300, 1e300, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(zorva::cube_root(x), std::cbrt(x)) << x;
    EXPECT_TRUE(std::isnan(zorva::cube_root(std::nan(""))));
}

TEST(AdeSweeps, FacesFollowSurfacesRetentionAndDikes) {
    // Row 1: cells 1..3 along x; row 2 below them.
    test_plane p(2, 3, 0.0);
    const zorva::ov_lakes none;
    // Equal water surfaces exchange nothing whatever the depths.
    p.z[1] = 100.0;
    p.depth[1] = 0.1;
    p.z[2] = 100.05;
    p.depth[2] = 0.05;
    // Cell 3 below its retention depth receives from cell 2 but sends nothing down to cell 6.
    p.depth[3] = 0.01;
    p.reten[3] = 0.02;
    p.z[3] = 99.0;
    p.z[6] = 98.0;
    zorva::ade_sweep_x(p.grid(), none, p.depth.data(), p.fx.data());
    zorva::ade_sweep_y(p.grid(), none, p.depth.data(), p.fy.data());
    EXPECT_EQ(p.fx[1], 0.0);
    EXPECT_GT(p.fx[2], 0.0);
    EXPECT_EQ(p.fy[3], 0.0);
    EXPECT_GT(p.fy[1], 0.0);  // down to the dry cell 4
    // Dike codes: 2 closes the column face only, 6 both faces.
    struct dike_row {
        int code;
        bool column_open, row_open;
    };
    for (const dike_row d : {dike_row{2, false, true}, dike_row{6, false, false}, dike_row{8, true, true}}) {
        p.dike[1] = d.code;
        p.z[2] = 99.0;
        p.fx[1] = p.fy[1] = 7.0;
        zorva::ade_sweep_x(p.grid(), none, p.depth.data(), p.fx.data());
        zorva::ade_sweep_y(p.grid(), none, p.depth.data(), p.fy.data());
        EXPECT_EQ(p.fx[1] != 0.0, d.column_open) << d.code;
        EXPECT_EQ(p.fy[1] != 0.0, d.row_open) << d.code;
    }
}

TEST(AdeDepthUpdate, SmallNegativeDepthsAreFilledAndBookedLargerOnesReject) {
    struct row {
        double start, sub_dt;
        int result;
        double end, cleanup;
    };
    // One cell that loses 1e-3 m of discharge per unit f: start + dh.
    for (const row r : {row{1e-3 - 5e-7, 1.0, 0, 0.0, 5e-7 * 100.0}, row{1e-3 - 2e-6, 1.0, 2, 0.0, 0.0},
                        row{0.0, 0.0005, 1, 0.0, 0.0}, row{0.0015, 1.0, 2, 0.0, 0.0},
                        row{0.0015, 0.01, 0, 0.0005, 0.0}}) {
        double h[2] = {0.0, r.start}, change[2] = {0.0, 0.0};
        const int feed[2] = {0, 0};
        const double f = r.sub_dt / 100.0;
        const double q[2] = {0.0, 1e-3 / f};
        double cleanup = 0.0;
        EXPECT_EQ(zorva::ade_depth_update(h, change, 1, q, feed, 10.0, r.sub_dt, cleanup), r.result) << r.start;
        if (r.result == 0) {
            EXPECT_NEAR(h[1], r.end, 1e-12);
            EXPECT_NEAR(cleanup, r.cleanup, 1e-12);
        }
    }
}

TEST(OverlandOutlet, AnOutletHoldingLessThanTheLawTakesIsEmptiedOnly) {
    // A single steep outlet cell with a thin film: every router empties it
    // and reports only the water it held.
    for (int method : {1, 2, 3}) {
        test_plane p(1, 1, 0.0, 0.01);
        p.depth[1] = 1e-4;
        router r{method};
        const zorva::ov_route_result res = r.route(p.io(5.0), 600.0);
        EXPECT_EQ(p.depth[1], 0.0) << method;
        EXPECT_NEAR(res.outlet_q * 600.0, 1e-4 * 100.0, 1e-15) << method;
    }
}

TEST(ExplicitRouter, AnUnstableFaceDividesTheSubStepForTheNextCalls) {
    test_plane p(1, 2, 0.05, 0.01);
    p.depth[1] = 0.5;
    router r{1};
    zorva::ov_router_io io = p.io();
    io.outlet_drains = false;
    const double before = p.storage();
    const zorva::ov_route_result res = r.route(io, 60.0);
    EXPECT_DOUBLE_EQ(r.memory.reduced_dt, 60.0 / 243.0);
    EXPECT_EQ(r.memory.reduced_dt_steps, 4);
    EXPECT_NEAR(p.storage(), before + res.cleanup_volume, 1e-9);
    // Four calls start with the reduced step, the fifth with dt again.
    p.depth[1] = p.depth[2] = 0.0;
    for (int k = 0; k < 4; ++k) r.route(io, 60.0);
    EXPECT_EQ(r.memory.reduced_dt_active, 1);
    r.route(io, 60.0);
    EXPECT_EQ(r.memory.reduced_dt_active, 0);
}

TEST(OverlandRouters, WorkArraysGrowWhenALaterRunHasMoreCells) {
    for (int method : {1, 2}) {
        router r{method};
        test_plane small(1, 2, 0.01);
        small.depth[1] = 0.01;
        r.route(small.io(), 10.0);
        test_plane large(5, 8, 0.01);
        for (double& h : large.depth) h = 0.01;
        const double before = large.storage();
        const zorva::ov_route_result res = r.route(large.io(), 10.0);
        EXPECT_NEAR(large.storage() + res.outlet_q * 10.0, before + res.cleanup_volume, 1e-9) << method;
    }
}

}  // namespace
