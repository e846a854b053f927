// The overland routers on whole watersheds: a tilted plane under uniform rain
// reaches equilibrium and drains, the three methods agree, and the water
// balance closes with boundaries, low spots and an overland lake.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "overland_test_support.h"

namespace {

using overland_testing::router;
using overland_testing::test_plane;

constexpr double rain_rate = 50.0 / 1000.0 / 3600.0;  // 50 mm/h in m/s

struct hydrograph {
    std::vector<double> q;  // outlet discharge after each step, m3/s
    double peak_storage = 0.0;
    double end_storage = 0.0;
    bool finite = true;
};

// A strip of ten cells under rain for `rain_steps` steps of dt, then dry.
hydrograph run_strip(int method, int rain_steps, int dry_steps, double dt) {
    test_plane p(1, 10, 0.01);
    router r{method};
    hydrograph h;
    for (int step = 0; step < rain_steps + dry_steps; ++step) {
        if (step < rain_steps)
            for (int i = 1; i <= p.n; ++i) p.depth[static_cast<std::size_t>(i)] += rain_rate * dt;
        h.q.push_back(r.route(p.io(), dt).outlet_q);
        h.finite = h.finite && p.finite();
        if (step == rain_steps - 1) h.peak_storage = p.storage();
    }
    h.end_storage = p.storage();
    return h;
}

// Mean outflow of steps k - 1 and k.
double pair(const hydrograph& h, std::size_t k) { return 0.5 * (h.q[k] + h.q[k - 1]); }

TEST(OverlandPlane, RisesToRainTimesAreaAndDrainsForEveryMethod) {
    const double dt = 10.0, area = 10.0 * 100.0;
    const double equilibrium = rain_rate * area;
    std::vector<hydrograph> runs;
    for (int method : {1, 2, 3}) {
        SCOPED_TRACE(method);
        const hydrograph h = run_strip(method, 360, 360, dt);
        ASSERT_TRUE(h.finite);
        EXPECT_NEAR(pair(h, 359), equilibrium, 0.01 * equilibrium);
        // The alternating sweep order makes single steps alternate: pairs of steps rise, then fall.
        for (std::size_t k = 3; k < 360; ++k) EXPECT_GE(pair(h, k), pair(h, k - 1) - 1e-9 * equilibrium) << k;
        for (std::size_t k = 363; k < h.q.size(); ++k) EXPECT_LE(pair(h, k), pair(h, k - 1) + 1e-9 * equilibrium) << k;
        EXPECT_LT(h.end_storage, 0.2 * h.peak_storage);
        runs.push_back(h);
    }
    // The methods agree along the whole hydrograph.
    for (std::size_t k = 0; k < runs[0].q.size(); ++k) {
        if (k == 0) continue;
        EXPECT_NEAR(pair(runs[1], k), pair(runs[0], k), 0.05 * equilibrium) << k;
        EXPECT_NEAR(pair(runs[2], k), pair(runs[0], k), 0.05 * equilibrium) << k;
    }
}

// A 4 x 6 plane with a slope boundary on its upper-left cell, a fixed head in
// the lower row, a dike along one column face with a low spot in it, and
// optionally a two-cell overland lake.
struct balance_case {
    int method;
    int lake;  // 1: with the overland lake
};

class OverlandBalance : public ::testing::TestWithParam<balance_case> {};

TEST_P(OverlandBalance, RainEqualsOutflowStorageBoundariesAndCorrections) {
    const balance_case c = GetParam();
    test_plane p(4, 6, 0.005);
    const double dt = 10.0, area = p.dx * p.dx;
    std::vector<int> codes(static_cast<std::size_t>(p.n) + 1, 0);
    std::vector<double> values(static_cast<std::size_t>(p.n) + 1, 0.0);
    codes[static_cast<std::size_t>(p.id(1, 1))] = 1;
    values[static_cast<std::size_t>(p.id(1, 1))] = 0.02;
    codes[static_cast<std::size_t>(p.id(4, 2))] = 2;
    values[static_cast<std::size_t>(p.id(4, 2))] = p.z[static_cast<std::size_t>(p.id(4, 2))] + 0.004;
    for (int row = 1; row <= 4; ++row) p.dike[static_cast<std::size_t>(p.id(row, 3))] = 2;
    p.spots.resize(2);
    p.spots[1] = {2, 3, 2, 0.3, p.z[static_cast<std::size_t>(p.id(2, 3))] + 0.001, 0.0};

    std::vector<int> olake(static_cast<std::size_t>(p.n) + 1, 0);
    std::vector<zorva::lake_row> lakes(2);
    zorva::ov_router_io io = p.io();
    if (c.lake) {
        olake[static_cast<std::size_t>(p.id(3, 5))] = olake[static_cast<std::size_t>(p.id(4, 5))] = 1;
        lakes[1].stage = p.z[static_cast<std::size_t>(p.id(3, 5))];
        io.lakes.mode = zorva::ov_lake_mode::overland;
        io.lakes.olake_cell = olake.data();
        io.lakes.olakes = lakes.data();
        io.lowspots.olake_cell = olake.data();
        io.lowspots.olakes = lakes.data();
    }
    router r{c.method};
    const double start = p.storage();
    double rain = 0.0, out = 0.0, bound_net_out = 0.0, cleanup = 0.0;
    for (int step = 0; step < 120; ++step) {
        for (int i = 1; i <= p.n; ++i) {
            if (step >= 60 || olake[static_cast<std::size_t>(i)] != 0) continue;
            p.depth[static_cast<std::size_t>(i)] += rain_rate * dt;
            rain += rain_rate * dt * area;
        }
        const zorva::ov_boundary_volumes b = zorva::boundary_flux(p.grid(), codes.data(), values.data(),
                                                                  p.depth.data(), dt);
        bound_net_out += b.slope_out + b.head_out - b.head_in;
        const zorva::ov_route_result res = r.route(io, dt);
        out += res.outlet_q * dt;
        cleanup += res.cleanup_volume;
        ASSERT_TRUE(p.finite()) << step;
    }
    double lake_gain = 0.0;
    for (const zorva::lake_row& l : lakes) lake_gain += l.added_volume;
    const double stored = p.storage() - start;
    EXPECT_GT(out, 0.0);
    EXPECT_NE(bound_net_out, 0.0);
    EXPECT_NEAR(rain + cleanup, out + stored + bound_net_out + lake_gain, 1e-6 * rain);
    EXPECT_LT(cleanup, 1e-4 * rain);
}

// Two copies of a rough plane with retention, scattered dikes, dry, wet and
// barely wet cells; `general` carries an all-zero wetland map, which sends the explicit
// router through its two sweeps instead of the single pass.
struct twin_planes {
    test_plane fast, general;
    std::vector<int> no_wetlands;

    twin_planes(int rows, int cols, double depth_scale, unsigned seed)
        : fast(rows, cols, 0.01), general(rows, cols, 0.01), no_wetlands(static_cast<std::size_t>(fast.n) + 1, 0) {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        for (std::size_t i = 1; i <= static_cast<std::size_t>(fast.n); ++i) {
            const double bump = 0.3 * u(gen);
            // Every ninth cell holds a film too thin for the cube root's own steps (d² below 1e-200).
            const bool film = i % 9 == 0;
            const double h = film ? 1e-110 : u(gen) < 0.2 ? 0.0 : depth_scale * u(gen);
            const double reten = film ? 0.0 : 0.01 * u(gen);
            const double n = 0.02 + 0.05 * u(gen);
            const int dike = (u(gen) < 0.1 ? 2 : 0) | (u(gen) < 0.1 ? 4 : 0);
            for (test_plane* p : {&fast, &general}) {
                p->z[i] += bump;
                p->depth[i] = h;
                p->reten[i] = reten;
                p->rough[i] = n;
                p->dike[i] = dike;
            }
        }
        for (test_plane* p : {&fast, &general}) p->set_slopes();
    }

    zorva::ov_router_io general_io() {
        zorva::ov_router_io io = general.io();
        io.grid.wetland = no_wetlands.data();
        return io;
    }
};

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Routes one call with the console captured into `log`, unless quiet.
zorva::ov_route_result logged_route(zorva::ov_router_io io, zorva::explicit_router_memory& mem, double dt,
                                    bool quiet, std::string& log) {
    io.quiet = quiet;
    if (quiet) return zorva::explicit_route(io, mem, dt);
    testing::internal::CaptureStdout();
    const zorva::ov_route_result r = zorva::explicit_route(io, mem, dt);
    log += testing::internal::GetCapturedStdout();
    return r;
}

// The single pass gives the very numbers of the two sweeps, for both sweep
// orders, over several sub-steps, with faces that fail the stability test
// (deep water; down to the sub-step that may not be divided further) and
// with depths that end below zero; a run that is not quiet prints the same
// console lines.
TEST(ExplicitRouter, SinglePassMatchesTheTwoSweepsBitForBit) {
    unsigned seed = 1;
    std::string all_logs;
    for (bool quiet : {true, false}) {
        for (double dt : {1.0, 10.0, 60.0}) {
            for (double depth_scale : {0.002, 0.05, 0.5}) {
                SCOPED_TRACE(testing::Message() << "dt " << dt << " depth " << depth_scale << " quiet " << quiet);
                twin_planes t(9, 13, depth_scale, seed++);
                zorva::explicit_router_memory mem_fast, mem_general;
                std::string log_fast, log_general;
                for (int call = 0; call < 12; ++call) {
                    const zorva::ov_route_result a = logged_route(t.fast.io(), mem_fast, dt, quiet, log_fast);
                    const zorva::ov_route_result b = logged_route(t.general_io(), mem_general, dt, quiet, log_general);
                    ASSERT_TRUE(same_bits(a.outlet_q, b.outlet_q)) << call;
                    ASSERT_TRUE(same_bits(a.cleanup_volume, b.cleanup_volume)) << call;
                    ASSERT_EQ(mem_fast.reduced_dt_steps, mem_general.reduced_dt_steps) << call;
                    for (std::size_t i = 1; i <= static_cast<std::size_t>(t.fast.n); ++i) {
                        ASSERT_TRUE(same_bits(t.fast.depth[i], t.general.depth[i])) << call << " cell " << i;
                        ASSERT_TRUE(same_bits(t.fast.fx[i], t.general.fx[i])) << call << " cell " << i;
                        ASSERT_TRUE(same_bits(t.fast.fy[i], t.general.fy[i])) << call << " cell " << i;
                        ASSERT_EQ(t.fast.change[i], 0.0);
                    }
                }
                EXPECT_EQ(log_fast, log_general);
                all_logs += log_general;
            }
        }
    }
    for (const char* line : {"Cell Exceded Celerity Check", "Changing overland time step",
                             "Time step to small to divide", "Resetting time step"})
        EXPECT_NE(all_logs.find(line), std::string::npos) << line;
}

// A flat pond draining through its outlet cell: every call of every router
// raises no more water from below zero than a ten-thousandth of what the
// surface held at its start.
TEST(OverlandPond, NegativeDepthCleanUpStaysBelowATenThousandthOfTheWater) {
    struct pond_case {
        int method;
        double depth, dt, outslope;
    };
    const pond_case cases[] = {{1, 0.1, 10.0, 0.01}, {1, 0.1, 10.0, 0.001}, {1, 0.1, 30.0, 0.01},
                               {1, 0.02, 10.0, 0.01}, {2, 0.1, 10.0, 0.01}};
    for (const pond_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " depth " << c.depth << " dt " << c.dt
                                        << " outslope " << c.outslope);
        test_plane p(3, 3, 0.0);
        for (int i = 1; i <= p.n; ++i) p.depth[static_cast<std::size_t>(i)] = c.depth;
        router r{c.method};
        for (int call = 0; call < 60; ++call) {
            const double held = p.storage();
            const zorva::ov_route_result res = r.route(p.io(c.outslope), c.dt);
            ASSERT_TRUE(p.finite()) << call;
            EXPECT_LE(res.cleanup_volume, 1e-4 * held) << call;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, OverlandBalance,
                         ::testing::Values(balance_case{1, 0}, balance_case{2, 0}, balance_case{3, 0},
                                           balance_case{1, 1}, balance_case{2, 1}, balance_case{3, 1}),
                         [](const ::testing::TestParamInfo<balance_case>& param_info) {
                             return "method" + std::to_string(param_info.param.method) +
                                    (param_info.param.lake ? "_lake" : "");
                         });

}  // namespace

// A steep plane of thin water beside a lake, routed in long steps by the
// alternating-direction methods: a single pass would take more from the
// cells than they hold. Each step keeps the water of the cells, the lake and
// the outlet together and raises next to nothing from below zero.
TEST(OverlandLakeSteps, LongStepsBesideALakeKeepTheWaterWithoutCleanUp) {
    struct lake_case {
        int method;
        zorva::ov_lake_mode mode;
    };
    const lake_case cases[] = {{2, zorva::ov_lake_mode::channel},
                               {3, zorva::ov_lake_mode::channel},
                               {2, zorva::ov_lake_mode::overland},
                               {3, zorva::ov_lake_mode::overland}};
    for (const lake_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " channel lake "
                                        << (c.mode == zorva::ov_lake_mode::channel));
        test_plane p(3, 6, 0.1);
        for (int i = 1; i <= p.n; ++i) p.depth[static_cast<std::size_t>(i)] = 0.05;
        const auto lake_at = static_cast<std::size_t>(p.id(2, 1));
        std::vector<int> lake_cell(static_cast<std::size_t>(p.n) + 1, 0);
        lake_cell[lake_at] = 1;
        std::vector<double> elev{0.0, p.z[lake_at] + 0.3}, volume{0.0, 500.0}, in{0.0, 0.0}, out{0.0, 0.0};
        std::vector<zorva::lake_row> olakes(2);
        olakes[1].stage = elev[1];
        router r{c.method};
        double outlet = 0.0, cleanup = 0.0;
        const double start = p.storage() + volume[1];
        for (int step = 0; step < 20; ++step) {
            zorva::ov_router_io io = p.io();
            io.lakes.mode = c.mode;
            if (c.mode == zorva::ov_lake_mode::channel) {
                io.lakes.lake_cell = lake_cell.data();
                io.lakes.lake_elev = elev.data();
                io.lakes.lake_volume = volume.data();
                io.lakes.lake_inflow = in.data();
                io.lakes.lake_outflow = out.data();
                io.lakes.nlakes = 1;
            } else {
                io.lakes.olake_cell = lake_cell.data();
                io.lakes.olakes = olakes.data();
                io.lakes.nolakes = 1;
            }
            const zorva::ov_route_result res = r.route(io, 60.0);
            ASSERT_FALSE(res.too_small_step) << step;
            ASSERT_TRUE(p.finite()) << step;
            outlet += res.outlet_q * 60.0;
            cleanup += res.cleanup_volume;
        }
        const double lake = c.mode == zorva::ov_lake_mode::channel ? volume[1] : 500.0 + olakes[1].added_volume;
        EXPECT_LE(cleanup, 1e-6 * start);
        EXPECT_NEAR(start + cleanup, p.storage() + lake + outlet, 1e-9 * start);
        EXPECT_GT(outlet, 0.0);
    }
}
