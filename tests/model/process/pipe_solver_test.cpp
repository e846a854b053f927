// The pipe-network solver: steady flow in a long pipe, the network water
// balance, the run start and the report files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "grid_test_support.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/input/pipe_sac_input.h"
#include "model/process/pipe_network.h"
#include "model/process/superlink_geometry.h"
#include "support/test_support.h"

namespace {

using testing_support::console_of;

// Manning's normal depth in a circular pipe, by bisection on the segment geometry.
double manning_circle_depth(double D, double S, double n, double Q) {
    double lo = 1e-9, hi = D * 0.938;  // conveyance rises up to about 0.94 D
    for (int it = 0; it < 200; ++it) {
        const double y = 0.5 * (lo + hi), r = D / 2.0;
        const double t = 2.0 * std::acos((r - y) / r);
        const double area = r * r * (t - std::sin(t)) / 2.0, per = r * t;
        const double q = std::sqrt(S) / n * area * std::pow(area / per, 2.0 / 3.0);
        (q < Q ? lo : hi) = y;
    }
    return 0.5 * (lo + hi);
}

// Runs in a scratch folder with standard input at its end.
class PipeSolver : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        std::freopen("/dev/null", "r", stdin);
    }
    void TearDown() override { std::filesystem::current_path(old_dir); }

    // Reads the network into a 2 x 3 grid of 10 m cells.
    void load(const std::string& network, const std::string& grid_pipe) {
        state = grid_testing::make_state(2, 3, 10.0);
        auto& s = *state;
        s.grid.ncells = 6;
        s.grid.cell_number = zorva::alloc_2d_int(3, 4);
        for (int r = 1, n = 0; r <= 2; ++r)
            for (int c = 1; c <= 3; ++c) s.grid.cell_number[r][c] = ++n;
        s.overland.ov_depth.assign_zero(6);
        s.groundwater.water_table.assign_zero(6);
        s.run.options.storm_sewer_given = 1;
        s.channel.chan_explic = 1;  // outfalls of inlet type 999 hand their water to a channel node
        s.run.options.water_table_given = 1;  // for the drains
        s.run.options.storm_sewer = dir.write("net.txt", network).string();
        s.run.options.grid_pipe = dir.write("cells.gpi", grid_pipe).string();
        const std::string out = console_of([&] { zorva::read_superlink_input(s); });
        ASSERT_EQ(zorva::err_rec.fatal, 0) << out;
    }
    testing_support::TempDir dir;
    std::filesystem::path old_dir;
    std::unique_ptr<zorva::model_state> state;
};

const std::string one_cell_grid_pipe = "GRIDPIPEFILE\nPIPECELLS 1\nCELLIJ 2 2\nNUMPIPES 1\nSPIPE 1 2 1.0\n";

// One superlink of `pipes` pipes of `length` m and `diameter` m, 5 m under
// the ground, from an inlet junction over cell 1 to an outfall.
std::string long_pipe(int pipes, double length, double diameter = 1.0) {
    const double top = 100.0 + 0.005 * pipes * length;
    std::string t = "CONNECT 1 1 2\n";
    char line[160];
    std::snprintf(line, sizeof line, "SJUNC 1 %.4f %.4f 1.0 9 0 0 1 1\n", top + 5.0, top);
    t += line;
    t += "SJUNC 2 110.0 100.0 1.0 999 0 0 3 2\n";
    std::snprintf(line, sizeof line, "SLINK 1 %d\n", pipes);
    t += line;
    for (int k = 1; k <= pipes + 1; ++k) {
        const double z = top - 0.005 * (k - 1) * length;
        std::snprintf(line, sizeof line, "NODE %d %.4f %.4f 0.0 0 0 0 2 1\n", k, z + 5.0, z);
        t += line;
    }
    for (int k = 1; k <= pipes; ++k) {
        std::snprintf(line, sizeof line, "PIPE %d 1 %.2f 0.0 0.005 0.013 %.1f 0.0\n", k, diameter, length);
        t += line;
    }
    return t;
}

// What the pipe step hands the solver of the overland and channel members
// (no overland lakes here).
zorva::superlink_args pipe_args(zorva::model_state& s, double dt, int call) {
    zorva::superlink_args a{dt, call};
    a.ov_depth = s.overland.ov_depth.data();
    a.sjunc_outlet_q = s.channel.sjunc_outlet_q.data();
    a.sjunc_outlet_pending = s.channel.sjunc_outlet_pending.data();
    return a;
}

// One interval as the pipe step runs it: the inlet cell holds q dt of water.
void pipe_interval(zorva::model_state& s, int cell, double q, double dt, int call) {
    s.overland.ov_depth[cell] = q * dt / (s.grid.gridsize * s.grid.gridsize);
    s.pipes.flow_to_superlink[0][1] = 1.0;
    for (int j = 1; j <= s.pipes.nsuperjunctions; ++j) s.pipes.sjunc_inflow[j] = 0.0;
    zorva::superlink_solve(s, pipe_args(s, dt, call));
}

// The 6 km pipe fills its end halves too, so it settles after some hours.
TEST_F(PipeSolver, LongPipeSettlesToManningNormalDepth) {
    constexpr double q = 0.6, dt = 10.0;
    load(long_pipe(2, 3000.0), one_cell_grid_pipe);
    auto& s = *state;
    console_of([&] {
        for (int call = 0; call < 2000; ++call) pipe_interval(s, 1, q, dt, call);
    });
    const double expected = manning_circle_depth(1.0, 0.005, 0.013, q);
    EXPECT_NEAR(s.pipes.slink_node_depth[2][1], expected, 0.02 * expected);
    EXPECT_NEAR(s.channel.sjunc_outlet_q[2], q, 0.01 * q);
    double depth = 0.0;
    ASSERT_EQ(zorva::superlink_norm_calc(1, 1.0, 0.0, 0.013, q, 0.005, depth), 0);
    EXPECT_NEAR(depth, expected, 1e-6);
}

// A 0.3 m pipe under 5 m of cover fed twice its capacity surcharges until its
// nodes stand more than ten diameters deep, and its inlet manhole spills onto
// the surface at every other interval; the water taken from the surface is
// then held in the network or let out at the outfall, none lost. Once the
// pipes run full, every interval's stored volume changes by exactly what came
// in less what went out (the slot over a full pipe holds water as the
// continuity equations say).
TEST_F(PipeSolver, SurchargedPipeKeepsItsWater) {
    constexpr double q = 0.15, dt = 30.0;
    load(long_pipe(3, 200.0, 0.3), one_cell_grid_pipe);
    auto& s = *state;
    const double cell_area = s.grid.gridsize * s.grid.gridsize;
    auto surface = [&] {
        double v = 0.0;
        for (int c = 1; c <= s.grid.ncells; ++c) v += s.overland.ov_depth[c] * cell_area;
        return v;
    };
    double in = 0.0, out = 0.0, deepest = 0.0, full_in = 0.0, worst = 0.0;
    console_of([&] {
        for (int call = 0; call < 1000; ++call) {
            s.overland.ov_depth[1] += q * dt / cell_area;
            s.pipes.flow_to_superlink[0][1] = 1.0;
            const double before = surface(), stored_before = s.pipes.slink_volume_end;
            zorva::superlink_solve(s, pipe_args(s, dt, call));
            const double step_in = before - surface(), step_out = s.channel.sjunc_outlet_q[2] * dt;
            in += step_in;
            out += step_out;
            for (int k = 2; k <= 3; ++k) deepest = std::max(deepest, s.pipes.slink_node_depth[k][1]);
            if (call < 100) continue;
            full_in += std::fabs(step_in);
            worst = std::max(worst, std::fabs(s.pipes.slink_volume_end - stored_before - (step_in - step_out)));
        }
    });
    ASSERT_EQ(zorva::err_rec.fatal, 0);
    EXPECT_GT(deepest, 10.0 * 0.3);
    EXPECT_LT(worst, 1e-9 * full_in);
    const double stored = s.pipes.slink_volume_end - s.pipes.slink_volume_start;
    EXPECT_NEAR(out + stored, in, 0.01 * in) << "out " << out << " stored " << stored;
}

// Two superlinks of two 100 m pipes of `diameter` m at a slope of 0.005,
// `cover` m under the ground, from a type-9 inlet junction over cell 1
// through a manhole of 1 m2 to an outfall.
std::string manhole_between_superlinks(double diameter, double cover) {
    std::string t = "CONNECT 1 1 2\nCONNECT 2 2 3\n";
    char line[160];
    const int inlet_types[] = {0, 9, 10, 999};
    for (int j = 1; j <= 3; ++j) {
        const double z = 103.0 - j;
        std::snprintf(line, sizeof line, "SJUNC %d %.2f %.2f 1.0 %d 0 0 %d %d\n", j, z + cover, z, inlet_types[j], j,
                      j == 3 ? 2 : 1);
        t += line;
    }
    for (int l = 1; l <= 2; ++l) {
        std::snprintf(line, sizeof line, "SLINK %d 2\n", l);
        t += line;
        for (int k = 1; k <= 3; ++k) {
            const double z = 103.0 - l - 0.5 * (k - 1);
            std::snprintf(line, sizeof line, "NODE %d %.2f %.2f 0.0 0 0 0 2 1\n", k, z + cover, z);
            t += line;
        }
        for (int k = 1; k <= 2; ++k) {
            std::snprintf(line, sizeof line, "PIPE %d 1 %.2f 0.0 0.005 0.013 100.0 0.0\n", k, diameter);
            t += line;
        }
    }
    return t;
}

// The terms of the last mass-balance report in `text`; -1 where missing.
struct report_terms {
    double in = -1.0, out = -1.0, start = -1.0, end = -1.0;
};

report_terms last_report(const std::string& text) {
    report_terms r;
    const std::size_t at = text.rfind("SUPERLINK Mass Balance Report");
    if (at == std::string::npos) return r;
    const char* p = text.c_str() + at;
    if (const char* q = std::strstr(p, "Total Volume In:"))
        std::sscanf(q, "Total Volume In: %lf Total Volume Out: %lf", &r.in, &r.out);
    if (const char* q = std::strstr(p, "Volume Start:"))
        std::sscanf(q, "Volume Start: %lf Volume End: %lf", &r.start, &r.end);
    return r;
}

// Water the depths and heads of the network hold: each pipe's section at its
// mean depth (full, with the slot of 1 % of the diameter above the crown)
// and the inlet junction and the manhole over their plan areas.
double water_in_network(const zorva::model_state& s) {
    double total = 0.0;
    for (int l = 1; l <= s.pipes.nsuperlinks; ++l)
        for (int k = 1; k <= s.pipes.superlink_nodes[l]; ++k) {
            const double D = s.pipes.diameter[k][l],
                         mean = 0.5 * (s.pipes.slink_node_depth[k][l] + s.pipes.slink_node_depth[k + 1][l]);
            const double area = zorva::superlink_section_geom(1, D, std::min(mean, D), 0.0).area;
            total += (area + 0.01 * D * std::max(mean - D, 0.0)) * s.pipes.dx[k][l];
        }
    for (int j = 1; j <= 2; ++j)
        total += (s.pipes.sjunc_head[j] - s.pipes.sjunc_invert_elev[j]) * s.pipes.sjunc_area[j];
    return total;
}

// The network fed through its inlet, at free surface and pressurised beyond
// the capacity of its pipes (deep enough that no manhole spills): the terms
// of the solver's last report close, start + in = out + end, and the end
// volume is the water the depths hold.
struct fed_case {
    const char* name;
    double diameter, cover, q, dt;
    int calls;
    bool pressurised;
};

void PrintTo(const fed_case& c, std::ostream* os) { *os << c.name; }

class FedNetwork : public PipeSolver, public ::testing::WithParamInterface<fed_case> {};

TEST_P(FedNetwork, PrintedTermsClose) {
    const fed_case c = GetParam();
    load(manhole_between_superlinks(c.diameter, c.cover), one_cell_grid_pipe);
    auto& s = *state;
    const double cell_area = s.grid.gridsize * s.grid.gridsize;
    std::string last;
    double deepest = 0.0;
    for (int call = 0; call < c.calls; ++call) {
        s.overland.ov_depth[1] += c.q * c.dt / cell_area;
        s.pipes.flow_to_superlink[0][1] = 1.0;
        last = console_of([&] { zorva::superlink_solve(s, pipe_args(s, c.dt, call)); });
        for (int l = 1; l <= 2; ++l) deepest = std::max(deepest, s.pipes.slink_node_depth[2][l]);
    }
    ASSERT_EQ(zorva::err_rec.fatal, 0) << last;
    EXPECT_EQ(deepest > c.diameter, c.pressurised) << deepest;
    const report_terms r = last_report(last);
    ASSERT_GT(r.in, 0.99 * c.q * c.dt * c.calls) << last;
    ASSERT_GE(r.out, 0.0) << last;
    ASSERT_GT(r.end, 0.0) << last;
    const double held = r.start + r.in;
    EXPECT_NEAR(r.out + r.end, held, 0.005 * held) << last;
    EXPECT_NEAR(r.end, water_in_network(s), 0.005 * r.end) << last;
}

INSTANTIATE_TEST_SUITE_P(PipeSolver, FedNetwork,
                         ::testing::Values(fed_case{"FreeSurface", 1.0, 5.0, 0.5, 10.0, 1440, false},
                                           fed_case{"Pressurised", 0.5, 20.0, 0.6, 10.0, 720, true}),
                         [](const ::testing::TestParamInfo<fed_case>& param_info) {
                             return std::string(param_info.param.name);
                         });

// A pipe of no size leaves its nodes without an equation: the depths that
// come out are not numbers, and the run stops naming the node and superlink.
TEST_F(PipeSolver, DepthThatIsNotAFiniteNumberStopsTheRunNamingThePipe) {
    load(long_pipe(3, 200.0, 0.3), one_cell_grid_pipe);
    auto& s = *state;
    s.pipes.diameter[2][1] = 0.0;
    std::string out;
    int result = 0;
    for (int call = 0; call < 5 && zorva::err_rec.fatal == 0; ++call) {
        s.overland.ov_depth[1] = 0.01;
        s.pipes.flow_to_superlink[0][1] = 1.0;
        out = console_of([&] { result = zorva::superlink_solve(s, pipe_args(s, 30.0, call)); });
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(zorva::err_rec.fatal, 1);
    EXPECT_NE(out.find("not a finite number"), std::string::npos) << out;
    EXPECT_NE(out.find("of superlink 1.\n"), std::string::npos) << out;
}

// Two inlet branches meet at junction 3 and leave through an outfall; branch
// 1 holds a tile drain under a water table, branch 3 a third-taking inlet.
const std::string branched_network =
    "CONNECT 1 1 3\nCONNECT 2 2 3\nCONNECT 3 3 4\n"
    "SJUNC 1 106.0 101.0 10.0 9 0 0 1 1\n"
    "SJUNC 2 106.0 101.0 10.0 9 0 0 2 1\n"
    "SJUNC 3 105.0 100.0 10.0 10 0 0 3 1\n"
    "SJUNC 4 104.0 99.0 1.0 999 0 0 3 2\n"
    "SLINK 1 2\nNODE 1 106 101.0 0 0 0 0 1 1\nNODE 2 106 100.5 0 0 0 0 1 1\nNODE 3 105 100.0 0 0 0 0 3 1\n"
    "PIPE 1 1 0.6 0 0.005 0.013 100 0.0\nPIPE 2 1 0.6 0 0.005 0.013 100 0.05\n"
    "SLINK 2 2\nNODE 1 106 101.0 0 0 0 0 2 1\nNODE 2 106 100.5 0 0 0 0 2 1\nNODE 3 105 100.0 0 0 0 0 3 1\n"
    "PIPE 1 1 0.6 0 0.005 0.013 100 0.0\nPIPE 2 3 0.8 1.0 0.005 0.013 100 0.0\n"
    "SLINK 3 2\nNODE 1 105 100.0 0 0 0 0 3 1\nNODE 2 105 99.5 0.5 3 0 0 1 2\nNODE 3 104 99.0 0 0 0 0 3 2\n"
    "PIPE 1 1 0.8 0 0.005 0.013 100 0.0\nPIPE 2 1 0.8 0 0.005 0.013 100 0.0\n";

struct balance {
    double in = 0.0, out = 0.0;
    std::string first_report;
};

// Runs the network for `calls` intervals as the pipe step does, totalling
// the water taken from the cells and the drains and let out at the outfall.
balance run_branched(zorva::model_state& s, int calls, double dt) {
    balance b;
    const double cell_area = s.grid.gridsize * s.grid.gridsize;
    const int inlet_cells[] = {1, 2, 4};
    for (int call = 0; call < calls; ++call) {
        s.overland.ov_depth[1] = 0.005, s.overland.ov_depth[2] = 0.0075, s.overland.ov_depth[4] = 0.003;
        double before = 0.0;
        for (int c : inlet_cells) before += s.overland.ov_depth[c] * cell_area;
        s.pipes.flow_to_superlink[0][1] = s.pipes.flow_to_superlink[0][2] = s.pipes.flow_to_superlink[2][3] = 1.0;
        for (int l = 1; l <= s.pipes.nsuperlinks; ++l)
            for (int k = 1; k <= s.pipes.superlink_nodes[l]; ++k) b.in += s.pipes.superlink_tile_flow[k][l] * dt;
        const std::string out = console_of([&] { zorva::superlink_solve(s, pipe_args(s, dt, call)); });
        if (call == 0) b.first_report = out;
        double after = 0.0;
        for (int c : inlet_cells) after += s.overland.ov_depth[c] * cell_area;
        b.in += before - after;
        b.out += s.channel.sjunc_outlet_q[4] * dt;
        for (int l = 1; l <= s.pipes.nsuperlinks; ++l)
            for (int k = 1; k <= s.pipes.superlink_nodes[l]; ++k) s.pipes.superlink_tile_flow[k][l] = 0.0;
        zorva::tile_drain_inflow(s, {s.groundwater.water_table.data()});
    }
    return b;
}

TEST_F(PipeSolver, BranchedNetworkKeepsItsWaterBalance) {
    load(branched_network, one_cell_grid_pipe);
    auto& s = *state;
    s.groundwater.water_table[1] = 102.0;  // above the drain of superlink 1, node 2 (cell 1)
    const balance b = run_branched(s, 12000, 5.0);
    const double stored = s.pipes.slink_volume_end - s.pipes.slink_volume_start;
    ASSERT_GT(b.in, 100.0);
    EXPECT_NEAR(b.in, b.out + stored, 0.001 * b.in);
    EXPECT_GT(s.pipes.tile_flow_rate[1], 0.0);
}

// A second run of the process starts its totals afresh.
TEST_F(PipeSolver, EveryRunStartsItsTotalsAfresh) {
    load(branched_network, one_cell_grid_pipe);
    const balance first = run_branched(*state, 3, 5.0);
    load(branched_network, one_cell_grid_pipe);
    const balance second = run_branched(*state, 3, 5.0);
    EXPECT_NE(first.first_report.find("Total Volume In:"), std::string::npos);
    EXPECT_EQ(first.first_report, second.first_report);
    EXPECT_DOUBLE_EQ(first.in, second.in);
}

TEST_F(PipeSolver, ReportFileFailureStopsTheRun) {
    load(branched_network, one_cell_grid_pipe);
    dir.write("slink", "not a folder");
    int result = 0;
    const std::string out = console_of([&] { result = zorva::superlink_solve(*state, pipe_args(*state, 5.0, 0)); });
    EXPECT_EQ(result, -9);
    EXPECT_EQ(zorva::err_rec.fatal, 1);
    EXPECT_NE(out.find("Can't open head file 'head.out'\n"), std::string::npos);
}

TEST_F(PipeSolver, ReportFilesHoldTheirHeaders) {
    load(branched_network, one_cell_grid_pipe);
    console_of([&] { zorva::superlink_solve(*state, pipe_args(*state, 5.0, 0)); });
    EXPECT_EQ(dir.read("debug/debug2.out"), "  U      V       W        X       Y       Z\n");
    EXPECT_TRUE(dir.exists("slink/head.out"));
    EXPECT_TRUE(dir.exists("debug/mass.out"));
}

}  // namespace
