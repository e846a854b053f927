// The advection of one overland constituent: first-order decay in still
// water against its exact solution, and the mass balance of a tracer moved
// over a tilted plane with dispersion, lakes and a cell drained below zero.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/transport/ov_constituent_fixture.h"

namespace {

using namespace zorva::ov_kernels;
using ov_constituent_testing::constituent_plane;

constexpr double day = 86400.0;

// Clocks of a transport interval of dt seconds ending `now` whose tallies were
// all collected over that interval.
ov_removal_clocks interval(double now, double dt) {
    ov_removal_clocks c;
    c.now = now;
    c.dt = dt;
    const double last = now - dt / day;
    c.precip_last = c.infil_last = c.uptake_last = c.decay_last = c.outlet_last = c.chan_last = last;
    c.outlet_cell = 0;
    c.uptake_and_decay = true;
    return c;
}

TEST(OvConstituentAdvect, FirstOrderDecayInStillWaterFollowsTheExponential) {
    constituent_plane p(3, 3);
    p.fill(0.05, 20.0);
    const double k = 0.7 / day;  // 1/s
    for (int i = 1; i <= p.n; ++i) {
        p.decay[i] = k;
        p.disp[i] = 0.1;
    }
    const double start = p.water_mass();
    const double dt = 60.0;
    double now = 2450000.5;
    ov_interval_masses decayed;
    int sweep = 1;
    for (int step = 0; step < static_cast<int>(day / dt); ++step) {
        now += dt / day;
        const auto v = p.view();
        cell_constituent_source(v, dt);
        const ov_advect_result r = transport_constituent(v, interval(now, dt), sweep, decayed);
        EXPECT_EQ(r.clipped_mass, 0.0);
        sweep = sweep == 1 ? 2 : 1;
    }
    EXPECT_NEAR(p.water_mass() / start, std::exp(-k * day), 0.005 * std::exp(-k * day));
    EXPECT_NEAR(p.water_mass() + decayed.decay, start, 1e-9 * start);
    for (int i = 1; i <= p.n; ++i) EXPECT_NEAR(p.conc[i], p.mass[i] / (0.05 * p.area()), 1e-12);
}

// A 5 x 6 plane falling towards the lower right with discharges that grow
// downstream, dispersion, concentrations that vary cell by cell and a net
// source on some cells.
constituent_plane tilted_plane() {
    constituent_plane p(5, 6);
    for (int row = 1; row <= p.rows; ++row) {
        for (int col = 1; col <= p.cols; ++col) {
            const int i = p.id(row, col);
            p.depth[i] = p.depth_start[i] = 0.02 + 0.004 * (row + col);
            p.conc[i] = 10.0 + 3.0 * ((row * 7 + col * 3) % 5);
            p.mass[i] = p.conc[i] * p.depth[i] * p.area();
            p.disp[i] = 0.05;
            if (col < p.cols) p.flux_x[i] = 0.002 * col + 0.0005 * row;
            if (row < p.rows) p.flux_y[i] = 0.001 * row - (col == 2 ? 0.003 : 0.0);
        }
    }
    return p;
}

// Moves the plane's constituent for `steps` intervals of dt; returns the
// source mass added and the mass created by clipping.
struct moved_mass {
    double source = 0.0;
    double clipped = 0.0;
};
moved_mass advect_steps(constituent_plane& p, int steps, double dt) {
    moved_mass out;
    int sweep = 1;
    for (int s = 0; s < steps; ++s) {
        for (int i = 1; i <= p.n; ++i)
            if (p.lake_cell[i] == 0) out.source += p.source[i] * dt;
        out.clipped += ov_constituent_advect(p.view(), sweep, dt).clipped_mass;
        sweep = sweep == 1 ? 2 : 1;
    }
    return out;
}

TEST(OvConstituentAdvect, ConservesATracerOnATiltedPlaneWithLakes) {
    struct row {
        const char* name;
        bool lakes;
        double dt;
    };
    for (const row& r : {row{"open plane", false, 20.0}, row{"two lakes", true, 30.0}}) {
        SCOPED_TRACE(r.name);
        constituent_plane p = tilted_plane();
        if (r.lakes) {
            // Lake 1 in the middle takes water in and gives some back over its
            // lower faces; lake 2 at the edge only takes water in.
            p.add_lake(1, {p.id(2, 3), p.id(2, 4), p.id(3, 3)}, 40.0);
            p.add_lake(2, {p.id(5, 6)}, 5.0);
        }
        p.source[p.id(1, 1)] = 0.01;   // g/s
        p.source[p.id(4, 2)] = -0.002;
        const double initial = p.water_mass();
        const moved_mass m = advect_steps(p, 40, r.dt);
        const double in = initial + m.source;
        const double left = p.water_mass() + p.lake_intake();
        EXPECT_NEAR(left, in + m.clipped, 1e-9 * in);
        EXPECT_LT(m.clipped, 1e-6 * in);
        if (r.lakes) {
            EXPECT_GT(p.lake_inflow[2], 0.0);
            EXPECT_NE(p.lake_inflow[1], 0.0);
            EXPECT_EQ(p.mass[p.id(2, 3)], 0.0);
        }
        for (int i = 1; i <= p.n; ++i) EXPECT_GE(p.mass[i], 0.0);
    }
}

// A lake whose concentration stands far above what its water holds (a lake
// nearly empty of water) gives the land what it holds, and no more, over
// however many intervals before its pools are released.
TEST(OvConstituentAdvect, LakeGivesTheLandNoMoreThanItHolds) {
    constituent_plane p = tilted_plane();
    p.add_lake(1, {p.id(2, 3), p.id(2, 4), p.id(3, 3)}, 4.0e6);
    p.lake_mass.assign(2, 0.0);
    p.lake_mass[1] = 0.5;  // g
    const double initial = p.water_mass();
    const moved_mass m = advect_steps(p, 40, 30.0);
    EXPECT_LT(p.lake_inflow[1], 0.0);  // the lake gave
    EXPECT_GE(p.lake_inflow[1], -0.5 * (1.0 + 1e-12));
    EXPECT_NEAR(p.water_mass() + p.lake_intake(), initial + m.source + m.clipped, 1e-9 * initial);
}

// The middle cell of a row would lose more than it holds in one interval:
// its face gives what it holds, so nothing is clipped and no mass is created.
TEST(OvConstituentAdvect, CellAskedForMoreThanItHoldsGivesWhatItHolds) {
    constituent_plane p(1, 3);
    p.fill(0.01, 1.0);
    p.flux_x[1] = 0.0;
    p.flux_x[2] = 0.05;
    const double initial = p.water_mass();
    const moved_mass m = advect_steps(p, 1, 60.0);
    EXPECT_LE(m.clipped, 1e-12 * initial);
    EXPECT_NEAR(p.mass[2], 0.0, 1e-12 * initial);
    EXPECT_GE(p.mass[2], 0.0);
    EXPECT_NEAR(p.water_mass(), initial, 1e-12 * initial);
}

}  // namespace
