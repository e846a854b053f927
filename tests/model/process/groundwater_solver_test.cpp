// The groundwater solver: steady drawdown around a pumped well against the
// Thiem solution, the interval's water balance, the limits on thin cells and
// the line relaxation's pass limit.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "groundwater_test_support.h"
#include "model/core/error_record.h"
#include "model/process/groundwater.h"
#include "model/process/groundwater_wells.h"
#include "model/process/tridiag.h"
#include "model/run/run_steps.h"
#include "support/test_support.h"

namespace {

using namespace zorva;
using gw_testing::aquifer;
using gw_testing::make_aquifer;
using testing_support::console_of;

// Fixed heads outside a circle of `radius` m around the centre cell; code 1 inside.
gw_testing::boundary_of circle(const aquifer& a, double radius) {
    // Rows and columns count from 1, so an odd size has its centre at (size + 1) / 2: a size of
    // 121 gives 61, with 60 cells on either side.
    const int mid = (a.size + 1) / 2;
    // Capturing by value copies the aquifer into the lambda, so it stays valid after this function
    // returns. With 10 m cells and a radius of 15 m, the diagonal neighbour at 14.1 m gets 1 and
    // the cell two columns away at 20 m gets 2.
    return [=](int r, int c) { return std::hypot(r - mid, c - mid) * a.dx > radius ? 2 : 1; };
}

// Keeps one constant-rate well in the shared well list for the life of the object. The list is not
// part of the model state, so the destructor has to empty it or the well would pump in later
// tests. A copy would empty the list while the first object still needs it, hence the deleted copy
// operations.
struct pumped_well {
    explicit pumped_well(model_state& s, int cell, double rate) {
        well_instance_list().push_front(well_instance{cell, 0, rate, 0});
        s.groundwater.wells_on = 1;
    }
    ~pumped_well() { release_well_instances(); }
    pumped_well(const pumped_well&) = delete;
    pumped_well& operator=(const pumped_well&) = delete;
};

// Returns the net volume the aquifer gained, so pumping makes it negative. Tests that expect the
// solver to stop call gw_solve directly, because this helper counts a fatal error as a failure.
double solve(model_state& s, double dt) {
    double volume = 0.0;
    const std::string out = console_of([&] { volume = gw_solve(s, groundwater_args_for(s, dt)); });
    EXPECT_EQ(err_rec.fatal, 0) << out;
    return volume;
}

TEST(GroundwaterSolver, SteadyDrawdownFollowsThiem) {
    aquifer a;
    a.size = 121;
    a.conductivity = 1e-5;
    a.bottom = -10000.0;  // K H nearly constant under a drawdown of centimetres
    a.storage = 1e-6;     // with a long interval: the steady state
    a.relax = 1.9;
    const double radius = 600.0, q = 0.01;
    auto s = make_aquifer(a, circle(a, radius));
    const int mid = 61;
    pumped_well well(*s, s->grid.cell_number[mid][mid], q);
    solve(*s, 1e7);
    // Transmissivity is 1e-5 x 10000 = 0.1 m2/s, which makes q / (2 pi t) about 0.0159 m. At 50 m
    // the expected drawdown is 0.0159 x ln(600 / 50), about 0.040 m.
    const double t = a.conductivity * -a.bottom;
    const auto thiem = [&](double r) { return q / (2.0 * std::numbers::pi * t) * std::log(radius / r); };
    // This reads the negated head as drawdown, which holds only while the undisturbed water table
    // is at 0.
    const auto drawdown = [&](int r, int c) { return -s->groundwater.water_table[s->grid.cell_number[r][c]]; };
    for (int k : {5, 10, 20}) {  // 50, 100 and 200 m
        const double expected = thiem(k * a.dx);
        EXPECT_NEAR(drawdown(mid, mid + k), expected, 0.03 * expected) << k;
        EXPECT_NEAR(drawdown(mid + k, mid), expected, 0.03 * expected) << k;
        EXPECT_NEAR(drawdown(mid - k, mid), drawdown(mid, mid - k), 0.02 * expected) << k;
    }
    for (int k : {4, 7, 14}) {  // diagonals near 50, 100 and 200 m
        // The row cell nearest in distance to the diagonal one: k = 4 lies 5.66 cells out and is
        // paired with m = 6. Dividing each drawdown by the Thiem value at its own distance removes
        // the remaining mismatch, so the ratios differ only by grid direction.
        const int m = static_cast<int>(std::lround(std::sqrt(2.0) * k));
        const double row_ratio = drawdown(mid, mid + m) / thiem(m * a.dx);
        const double diag_ratio = drawdown(mid + k, mid + k) / thiem(std::sqrt(2.0) * k * a.dx);
        EXPECT_NEAR(diag_ratio, row_ratio, 0.02) << k;
        EXPECT_NEAR(drawdown(mid - k, mid - k), drawdown(mid + k, mid - k), 1e-6) << k;
    }
}

// Storage loss plus inflow across the fixed heads equals the pumped volume.
double balance_error(model_state& s, const aquifer& a, double q, double dt) {
    // The copy includes the unused element 0, so start takes the same one-based cell numbers as
    // the water table.
    std::vector<double> start(s.groundwater.water_table.data(), s.groundwater.water_table.data() + s.grid.ncells + 1);
    // as the groundwater step leaves it
    for (int i = 1; i <= s.grid.ncells; ++i) s.groundwater.water_table_work[i] = 0.0;
    const double volume = solve(s, dt);
    EXPECT_NEAR(volume, -q * dt, 1e-9 * q * dt);
    double storage_loss = 0.0, inflow = 0.0;
    for (int i = 1; i <= s.grid.ncells; ++i) {
        // For a fixed-head cell the work array holds the volume it supplied during the solve,
        // which is why it must be zeroed beforehand. Its head does not move, so it has no storage
        // term.
        if (s.groundwater.gw_boundary[i] == 2) inflow += s.groundwater.water_table_work[i];
        else
            storage_loss +=
                a.storage * (start[static_cast<std::size_t>(i)] - s.groundwater.water_table[i]) * a.dx * a.dx;
    }
    // Both sources must contribute, so the balance cannot close with one of them missing.
    EXPECT_GT(inflow, 0.0);
    EXPECT_GT(storage_loss, 0.0);
    // The error is a fraction of the pumped volume: 0.01 m3/s over a day is 864 m3, so a limit of
    // 0.005 allows 4.32 m3.
    return (storage_loss + inflow - q * dt) / (q * dt);
}

TEST(GroundwaterSolver, PumpedVolumeIsStorageLossPlusBoundaryInflow) {
    aquifer a;
    a.size = 41;
    const double q = 0.01, day = 86400.0;
    auto s = make_aquifer(a, circle(a, 180.0));
    pumped_well well(*s, s->grid.cell_number[21][21], q);
    EXPECT_LT(std::fabs(balance_error(*s, a, q, day)), 0.005);
    EXPECT_LT(std::fabs(balance_error(*s, a, q, day)), 0.005);  // a second interval from the new heads
}

TEST(GroundwaterSolver, LaterRunWithMoreCellsEnlargesTheWorkArrays) {
    const double q = 0.01, day = 86400.0;
    aquifer small;
    small.size = 5;
    auto first = make_aquifer(small, circle(small, 15.0));
    // This solve covers 25 cells and the next one 3721, so work storage sized by the first run
    // would be far too short for the second.
    solve(*first, day);
    aquifer large;
    large.size = 61;
    auto second = make_aquifer(large, circle(large, 280.0));
    pumped_well well(*second, second->grid.cell_number[31][31], q);
    EXPECT_LT(std::fabs(balance_error(*second, large, q, day)), 0.005);
}

// A 1 x 3 aquifer without conductivity: a fixed-head cell, a cell thinner
// than 1 mm that pumps and leaks, and a cell whose sink would empty it.
TEST(GroundwaterSolver, ThinCellsKeepTheirLastMillimetre) {
    aquifer a;
    a.size = 3;
    a.conductivity = 0.0;
    a.storage = 1.0;
    // With zero conductivity no water passes between cells, so each cell's result depends on its
    // own sinks and floor alone. A storage of 1 makes a head change equal to the depth of water
    // moved.
    auto s = make_aquifer(a, [](int r, int c) { return r == 1 && c == 1 ? 5 : 1; });
    const int fixed = s->grid.cell_number[1][1], thin = s->grid.cell_number[1][2], emptied = s->grid.cell_number[1][3];
    s->groundwater.water_table[fixed] = 3.0;
    s->groundwater.aquifer_bottom[thin] = -0.0005;
    s->groundwater.aquifer_bottom[emptied] = -1.0;
    // The option is in cm/h: 0.36 / 100 / 3600 = 1e-6 m/s.
    s->run.options.gw_leakage_rate = 0.36;  // 1e-6 m/s
    s->groundwater.gw_static_flux[thin] = 1e-3;
    s->groundwater.gw_static_flux[emptied] = 1.0;
    const double dt = 3600.0;
    const double volume = solve(*s, dt);
    EXPECT_DOUBLE_EQ(s->groundwater.water_table[fixed], 3.0);
    EXPECT_EQ(s->groundwater.gw_leak_rate[thin], 0.0);
    EXPECT_EQ(s->groundwater.gw_pump_rate[thin], 0.0);
    // A positive source takes water out, so this cell may gain water but not lose it.
    EXPECT_LE(s->groundwater.gw_source[thin], 0.0);
    EXPECT_DOUBLE_EQ(s->groundwater.water_table[emptied], -1.0 + 0.001);  // the sink was cut, the floor holds
    EXPECT_EQ(s->groundwater.gw_source[emptied], 0.0);
    const double leaked = 6 * 1e-6 * dt * a.dx * a.dx;  // the six cells of rows 2 and 3
    const double lifted = (0.001 - 0.0005) * a.dx * a.dx;  // the floor lifts the thin cell to its millimetre
    // In numbers: -99.9 from the emptied cell, -2.16 of leakage and +0.05 of lift give -102.01 m3.
    // The fixed-head cell adds nothing.
    EXPECT_NEAR(volume, -(1.0 - 0.001) * a.dx * a.dx - leaked + lifted, 1e-6);  // the lift from the relaxed head
}

TEST(GroundwaterSolver, NonConvergingRelaxationStopsNamingItsPasses) {
    // Successive over-relaxation converges only for factors below 2, so one value sits on the
    // limit and one beyond it.
    for (double relax : {2.0, 2.5}) {
        aquifer a;
        a.size = 5;
        a.relax = relax;
        auto s = make_aquifer(a, circle(a, 15.0));
        pumped_well well(*s, s->grid.cell_number[3][3], 0.01);
        // Starting from a nonzero value shows that the 0 checked below came from the call.
        double volume = 1.0;
        const std::string out = console_of([&] { volume = gw_solve(*s, groundwater_args_for(*s, 86400.0)); });
        EXPECT_EQ(err_rec.fatal, 1) << relax;
        EXPECT_EQ(volume, 0.0);
        EXPECT_NE(out.find("line relaxation stopped after"), std::string::npos) << out;
        EXPECT_NE(out.find("largest head change"), std::string::npos) << out;
        // The error record is shared, so a fatal flag left set would carry into the next factor
        // and the tests that follow.
        clear_error(err_rec);
    }
}

TEST(GroundwaterSolver, NanHeadStopsTheSolve) {
    aquifer a;
    a.size = 3;
    auto s = make_aquifer(a, [](int, int) { return 1; });
    s->groundwater.water_table[4] = std::nan("");
    double volume = 1.0;
    const std::string out = console_of([&] { volume = gw_solve(*s, groundwater_args_for(*s, 60.0)); });
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_EQ(volume, 0.0);
    EXPECT_NE(out.find("elevgw NaN in main()- point 7, grid cell 4\n"), std::string::npos) << out;
    clear_error(err_rec);
}

TEST(GroundwaterSolver, MissingWaterTableIsRefused) {
    aquifer a;
    a.size = 3;
    auto s = make_aquifer(a, [](int, int) { return 1; });
    s->groundwater.water_table.release();
    const std::string out = console_of([&] { gw_solve(*s, groundwater_args_for(*s, 60.0)); });
    EXPECT_EQ(err_rec.fatal, 1);
    EXPECT_NE(out.find("GW_SIMULATION needs the starting water table"), std::string::npos) << out;
    clear_error(err_rec);
}

TEST(Tridiagonal, SolvesAOneBasedSystem) {
    // Rows: [2 1 0 0], [1 3 1 0], [0 1 4 1], [0 0 1 5]; x = (1, -2, 3, -4).
    double b[] = {0, 2, 3, 4, 5};
    const double c[] = {0, 1, 1, 1, 0};
    const double lower[] = {0, 0, 1, 1, 1};
    // The right-hand side goes in and the solution comes back in the same array. Row 2, for
    // example, is 1 x 1 + 3 x -2 + 1 x 3 = -2.
    double r[] = {0, 0, -2, 6, -17};
    tridiag_solve(4, b, c, lower, r);
    const double x[] = {0, 1, -2, 3, -4};
    for (int i = 1; i <= 4; ++i) EXPECT_NEAR(r[i], x[i], 1e-12) << i;
}

}  // namespace
