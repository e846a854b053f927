// Richards soil column: the column set-up over a water table, a hydrostatic
// column at rest, the water balance of a ponded column and the skipped cells.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "model/input/soil_tables.h"
#include "model/process/richards_column.h"
#include "model/process/richards_solver.h"

namespace {

using namespace zorva;

// One or more cells of one Brooks-Corey soil class over a water table 0.8 m deep.
struct richards_fixture {
    int ncells;
    int dim = 62;
    std::array<soil_type_rec, soil_type_count> types{};
    array1d<int> type, l1, l2, l3, soil_nodes, wt_node, surface_cell;
    array1d<double> root, elevation, bottom, table, moisture, mean_ks, depth;
    richards_node_arrays nodes;
    std::vector<double> sub_step, recharge, cum_infil, ov, rate, infil, wet, dry, cum_et, rain;
    std::vector<int> state;
    std::vector<double> frozen;  // frozen-ground index per cell when not empty
    std::vector<std::vector<double>> work_vectors = std::vector<std::vector<double>>(8, std::vector<double>(63));

    explicit richards_fixture(int n = 1) : ncells(n) {
        for (int layer = 0; layer < 3; ++layer) {
            auto set = [&](int slot, double v) { types[1].value[static_cast<std::size_t>(slot + layer)] = v; };
            set(soil_slot_ks, 1.0);
            set(soil_slot_thetas, 0.42);
            set(soil_slot_thetar, 0.0);
            set(soil_slot_theta, 0.25);
            set(soil_slot_thetawp, 0.08);
            set(soil_slot_thetafc, 0.2);
            set(soil_slot_thickness, layer == 2 ? 40.0 : 30.0);
            set(soil_slot_lam, 0.4);
            set(soil_slot_bp, -15.0);
            set(soil_slot_dz, 2.0);
        }
        for (auto* a : {&type, &soil_nodes, &wt_node, &surface_cell}) a->assign_zero(static_cast<std::size_t>(n));
        for (auto* a : {&l1, &l2, &l3}) a->assign_zero(soil_type_count);
        l1[1] = 15, l2[1] = 30, l3[1] = 50;
        for (auto* a : {&root, &elevation, &bottom, &table, &moisture, &mean_ks, &depth})
            a->assign_zero(static_cast<std::size_t>(n));
        for (auto* a : {&nodes.PHEAD, &nodes.KHEAD, &nodes.THETA, &nodes.WATCAP, &nodes.WATFLUX, &nodes.SOURCE,
                        &nodes.DZ, &nodes.KS, &nodes.THETAS, &nodes.THETAR, &nodes.THETAWP, &nodes.THETAFC,
                        &nodes.LAM, &nodes.BP, &nodes.thehac, &nodes.BChc})
            a->assign_zero(static_cast<std::size_t>(n), static_cast<std::size_t>(dim));
        for (int c = 1; c <= n; ++c) {
            type[c] = 1, soil_nodes[c] = 59, wt_node[c] = 50;
            root[c] = 0.5, elevation[c] = 100.0, bottom[c] = 90.0, table[c] = 99.2;
        }
        for (auto* v : {&sub_step, &recharge, &cum_infil, &ov, &rate, &infil, &wet, &dry, &cum_et, &rain})
            v->assign(static_cast<std::size_t>(n) + 1, 0.0);
        state.assign(static_cast<std::size_t>(n) + 1, 1);
        for (int c = 1; c <= n; ++c) sub_step[static_cast<std::size_t>(c)] = 0.01;
    }

    void init(int long_term = 0, int gw_simulation = 0) {
        init_richards_column({ncells, 1, 1, long_term, 0, gw_simulation, 0.5, 10.0, types, type, l1, l2, l3, root,
                              soil_nodes, elevation, bottom, table, nullptr},
                             nodes, {moisture, wt_node, surface_cell, mean_ks, depth});
    }

    double solve(double dt, richards_report& report, int long_term = 0) {
        const richards_cells cells{ncells,         &nodes,          wt_node.data(), sub_step.data(), state.data(),
                                   recharge.data(), cum_infil.data(), root.data(),  ov.data(),       rate.data(),
                                   infil.data(),    wet.data(),      dry.data(),    cum_et.data(),   rain.data(),
                                   frozen.empty() ? nullptr : frozen.data(), nullptr, surface_cell.data()};
        const richards_options opt{1, 1, 0, 20, 0.5, 0.01, long_term, 1};
        auto& w = work_vectors;
        const richards_work work{63,          w[0].data(), w[1].data(), w[2].data(),
                                 w[3].data(), w[4].data(), w[5].data(), w[6].data(), w[7].data()};
        return richards_solve(cells, opt, work, dt, report);
    }

    // Water held by nodes 1..N-1 of cell c (cm).
    double storage(int c = 1) const {
        double v = 0.0;
        for (int k = 1; k < wt_node[c]; ++k) v += nodes.THETA[c][k] * nodes.DZ[c][k];
        return v;
    }
};

TEST(RichardsColumn, SetUpPlacesTheWaterTableAndTheSoilDepth) {
    richards_fixture f;
    f.init();
    EXPECT_EQ(f.wt_node[1], 41);  // 40 nodes of 2 cm above a table 80 cm down
    EXPECT_EQ(f.surface_cell[1], 0);
    EXPECT_DOUBLE_EQ(f.depth[1], 100.0);
    EXPECT_DOUBLE_EQ(f.mean_ks[1], 1.0);
    EXPECT_DOUBLE_EQ(f.nodes.PHEAD[1][41], 1.0);
    EXPECT_DOUBLE_EQ(f.nodes.THETA[1][41], 0.42);
    EXPECT_NEAR(f.nodes.PHEAD[1][40], -1.0, 1e-9);
    EXPECT_NEAR(f.nodes.PHEAD[1][1], -79.0, 1e-9);
    EXPECT_LT(f.nodes.THETA[1][1], f.nodes.THETA[1][40]);
    f.table[1] = 100.3;  // water above the ground: a one-node saturated-source column
    f.init();
    EXPECT_EQ(f.wt_node[1], 1);
    EXPECT_EQ(f.surface_cell[1], 1);
    EXPECT_NEAR(f.nodes.PHEAD[1][1], 1.0 + 30.0, 1e-9);
}

TEST(RichardsColumn, ShortAquiferColumnKeepsItsBottomNodesInside) {
    richards_fixture f;
    f.wt_node[1] = 5;  // fewer nodes than the aquifer bottom layers
    f.table[1] = 99.0;
    f.init(0, 1);
    EXPECT_EQ(f.wt_node[1], 5);
    EXPECT_DOUBLE_EQ(f.nodes.KS[1][5], 1e-6);
    EXPECT_DOUBLE_EQ(f.nodes.KS[1][4], 1e-5);
    EXPECT_DOUBLE_EQ(f.nodes.THETAS[1][1], 0.75);
    EXPECT_DOUBLE_EQ(f.nodes.KS[1][0], 1.0);  // the ghost node is not an aquifer node
}

// Runs the set-up column for `hours` hourly intervals: heads, water and
// recharge stay as they were.
void expect_at_rest(richards_fixture& f, int hours) {
    std::vector<double> start(42);
    for (int k = 1; k <= 41; ++k) start[static_cast<std::size_t>(k)] = f.nodes.PHEAD[1][k];
    const double water = f.storage();
    richards_report report;
    for (int hour = 0; hour < hours; ++hour) f.solve(3600.0, report);
    EXPECT_EQ(report.nan_solutions, 0);
    for (int k = 1; k <= 41; ++k) EXPECT_NEAR(f.nodes.PHEAD[1][k], start[static_cast<std::size_t>(k)], 1e-3) << k;
    EXPECT_NEAR(f.storage(), water, 1e-6);
    EXPECT_NEAR(f.recharge[1], 0.0, 1e-6);
    // At rest every sub-step settles in its first iteration, which solves the 40 heads above the table.
    EXPECT_EQ(report.node_solutions, report.sub_steps * 40);
}

TEST(RichardsColumn, HydrostaticColumnStaysAtRestForTenDays) {
    richards_fixture f;
    f.init();
    expect_at_rest(f, 240);
}

TEST(RichardsColumn, LayeredHydrostaticColumnStaysAtRest) {
    richards_fixture f;
    auto set = [&](int slot, int layer, double v) { f.types[1].value[static_cast<std::size_t>(slot + layer)] = v; };
    set(soil_slot_lam, 1, 0.25);  // a finer second layer and a coarser third
    set(soil_slot_bp, 1, -30.0);
    set(soil_slot_thetas, 1, 0.46);
    set(soil_slot_lam, 2, 0.6);
    set(soil_slot_bp, 2, -8.0);
    set(soil_slot_ks, 2, 3.0);
    f.init();
    expect_at_rest(f, 48);
}

TEST(RichardsColumn, PondedColumnKeepsItsWaterBalance) {
    richards_fixture f;
    f.init();
    const double water = f.storage();
    f.ov[1] = 0.03;
    f.state[1] = 2;
    richards_report report;
    for (int step = 0; step < 12; ++step) f.solve(300.0, report);
    const double infiltrated_cm = f.cum_infil[1] * 100.0;
    EXPECT_GT(infiltrated_cm, 0.5);
    EXPECT_NEAR(3.0 - f.ov[1] * 100.0, infiltrated_cm, 1e-9);  // the surface lost what entered
    EXPECT_NEAR(f.infil[1] * 100.0, infiltrated_cm, 1e-9);
    const double change = f.storage() - water;
    EXPECT_NEAR(change, infiltrated_cm - f.recharge[1], 1e-9);  // what the column did not keep left its bottom
}

// A column saturated from the surface whose top stands under pressure lets
// water out through its top onto the dry surface: the water stands there and
// is counted as returned, none of it as evapotranspiration or lost.
TEST(RichardsColumn, SaturatedTopOverDrySurfaceReturnsTheWaterItLetsOut) {
    richards_fixture f;
    f.init();
    for (int k = 0; k <= 6; ++k) {
        f.nodes.PHEAD[1][k] = 20.0;
        f.nodes.THETA[1][k] = 0.42;
    }
    f.state[1] = 3;
    const double water = f.storage();
    richards_report report;
    double et_m = 0.0;
    for (int step = 0; step < 6; ++step) et_m += f.solve(300.0, report);
    EXPECT_GT(report.returned_m * 100.0, 1e-3);
    EXPECT_EQ(et_m, 0.0);
    const double left_cm = water - f.storage() - f.recharge[1];
    EXPECT_NEAR(f.ov[1] * 100.0 + f.infil[1] * 100.0 - report.returned_m * 100.0, 0.0, 1e-9);
    EXPECT_NEAR(left_cm, f.ov[1] * 100.0, 1e-9);  // what left the column stands on the surface
}

TEST(RichardsColumn, FrozenAndLakeCellsAreSkipped) {
    richards_fixture f(2);
    f.init();
    f.ov[1] = f.ov[2] = 0.02;
    std::vector<double> frozen{0.0, 84.0, 0.0};
    std::vector<int> lake{0, 0, 3};
    const richards_cells cells{2,           &f.nodes,     f.wt_node.data(), f.sub_step.data(), f.state.data(),
                               f.recharge.data(), f.cum_infil.data(), f.root.data(), f.ov.data(), f.rate.data(),
                               f.infil.data(), f.wet.data(), f.dry.data(), f.cum_et.data(), f.rain.data(),
                               frozen.data(), lake.data(), f.surface_cell.data()};
    auto& w = f.work_vectors;
    richards_report report;
    richards_solve(cells, {1, 1, 0, 20, 0.5, 0.01, 0, 1},
                   {63, w[0].data(), w[1].data(), w[2].data(), w[3].data(), w[4].data(), w[5].data(), w[6].data(),
                    w[7].data()},
                   3600.0, report);
    EXPECT_EQ(f.ov[1], 0.02);
    EXPECT_EQ(f.ov[2], 0.02);
}

TEST(RichardsColumn, RootZoneGivesUpTheDemandWithoutSurfaceWater) {
    richards_fixture f;
    f.init(1);
    const double water = f.storage();
    f.wet[1] = f.dry[1] = 0.02 / 3600.0;  // 0.2 mm/h
    richards_report report;
    double et_m = 0.0;
    for (int hour = 0; hour < 24; ++hour) et_m += f.solve(3600.0, report, 1);
    EXPECT_GT(et_m * 100.0, 0.1);
    EXPECT_LE(et_m * 100.0, 24 * 0.02 + 1e-9);
    EXPECT_NEAR(water - f.storage(), et_m * 100.0 + f.recharge[1], 1e-9);
}

// Columns of different lengths, surfaces and demands, advanced in one call,
// end exactly where each ends when it is advanced alone (the others frozen
// out of the call), and the call returns the sum of their evapotranspiration.
TEST(RichardsColumn, ColumnsAdvancedTogetherMatchColumnsAdvancedAlone) {
    static constexpr int n = 7;
    auto make = [] {
        auto f = std::make_unique<richards_fixture>(n);
        for (int c = 1; c <= n; ++c) f->table[c] = 99.6 - 0.15 * c;
        f->table[5] = 100.2;  // water above the ground: not a column to solve
        f->init(1);
        for (int c = 1; c <= n; ++c) {
            const bool dry = c % 3 == 0;
            f->ov[static_cast<std::size_t>(c)] = dry ? 0.0 : 0.005 * c;
            f->state[static_cast<std::size_t>(c)] = dry ? 1 : 2;
            f->wet[static_cast<std::size_t>(c)] = f->dry[static_cast<std::size_t>(c)] = 0.01 * c / 3600.0;
        }
        f->rain[2] = 1.0;
        return f;
    };
    auto together = make(), alone = make();
    EXPECT_NE(together->wt_node[1], together->wt_node[2]);
    double et_together = 0.0, et_alone = 0.0;
    richards_report report;
    for (int interval = 0; interval < 6; ++interval) {
        et_together += together->solve(1800.0, report, 1);
        for (int c = 1; c <= n; ++c) {
            alone->frozen.assign(n + 1, 90.0);
            alone->frozen[static_cast<std::size_t>(c)] = 0.0;
            et_alone += alone->solve(1800.0, report, 1);
        }
    }
    EXPECT_NEAR(et_together, et_alone, 1e-12);
    EXPECT_GT(et_together, 0.0);
    for (int c = 1; c <= n; ++c) {
        const auto i = static_cast<std::size_t>(c);
        for (int k = 0; k <= together->wt_node[c]; ++k) {
            EXPECT_EQ(together->nodes.PHEAD[c][k], alone->nodes.PHEAD[c][k]) << c << " " << k;
            EXPECT_EQ(together->nodes.THETA[c][k], alone->nodes.THETA[c][k]) << c << " " << k;
            EXPECT_EQ(together->nodes.WATFLUX[c][k], alone->nodes.WATFLUX[c][k]) << c << " " << k;
        }
        for (auto field : {&richards_fixture::ov, &richards_fixture::recharge, &richards_fixture::cum_infil,
                           &richards_fixture::sub_step, &richards_fixture::cum_et, &richards_fixture::rate})
            EXPECT_EQ(((*together).*field)[i], ((*alone).*field)[i]) << c;
        EXPECT_EQ(together->state[i], alone->state[i]) << c;
    }
}

}  // namespace
