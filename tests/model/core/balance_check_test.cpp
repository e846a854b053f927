// The per-step water balance check: a store whose change no booking explains
// stops the run naming the step, the store and the residual; booked moves pass.
#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "model/core/allocators.h"
#include "model/core/books.h"
#include "model/core/ledger.h"
#include "support/test_support.h"

namespace {

using namespace zorva;

// Four 10 m cells with 1 cm of water, no other store.
std::unique_ptr<model_state> wet_plane() {
    auto s = grid_testing::make_state(2, 2, 10.0);
    s->grid.ncells = 4;
    alloc_1d_double(s->grid.ncells, s->overland.ov_depth);
    alloc_1d_double(s->grid.ncells, s->soil.infil_depth);
    for (int i = 1; i <= 4; ++i) s->overland.ov_depth[i] = 0.01;
    return s;
}

TEST(BalanceCheck, BookedMovesPassAndUnbookedWaterStopsTheRun) {
    auto s = wet_plane();
    balance_check_start(*s);
    // Rain of 1 mm on every cell and an outlet volume of 0.3 m3, both booked.
    for (int i = 1; i <= 4; ++i) s->overland.ov_depth[i] += 0.001;
    book_cell_rain(*s, 0.4);
    s->overland.ov_depth[1] -= 0.003;
    book_ov_outlet_volume(*s, 0.3);
    EXPECT_TRUE(balance_check_step(*s, "overland_step"));
    balance_check_pass_done(*s);
    EXPECT_TRUE(water_account_measured(*s, water_account::surface));
    EXPECT_NEAR(water_account_volume(*s, water_account::surface), 4.4 - 0.3, 1e-9);

    // 0.5 m3 appear on cell 2 with nothing booked.
    s->overland.ov_depth[2] += 0.005;
    std::string out = testing_support::console_of([&] { EXPECT_FALSE(balance_check_step(*s, "channel_step")); });
    EXPECT_NE(out.find("Error: water balance check failed at step 2 (steps run: channel_step)"), std::string::npos)
        << out;
    EXPECT_NE(out.find("account surface"), std::string::npos) << out;
    EXPECT_NE(out.find("residual 5.000000e-001 m3"), std::string::npos) << out;
    clear_error(err_rec);
}

TEST(BalanceCheck, TheErrorLineListsTheStepsBookingsOfTheAccount) {
    auto s = wet_plane();
    balance_check_start(*s);
    // Infiltration booked twice as large as what left the cells.
    s->overland.ov_depth[3] -= 0.002;
    book_infiltrated_depth(*s, 3, 0.004);
    std::string out = testing_support::console_of([&] { EXPECT_FALSE(balance_check_step(*s, "infiltration_step")); });
    EXPECT_NE(out.find("booked infiltration (surface -> soil): 4.000000e-001 m3"), std::string::npos) << out;
    EXPECT_NE(out.find("residual 2.000000e-001 m3"), std::string::npos) << out;
    EXPECT_NE(out.find("water is created in the surface account"), std::string::npos) << out;
    clear_error(err_rec);
}

// The canopy store is an account: what an event start empties from it is
// booked as leaving, and water dropped from it without a booking stops the run.
TEST(BalanceCheck, TheCanopyStoreIsWeighedAndItsEmptyingBooked) {
    auto s = wet_plane();
    alloc_1d_double(s->grid.ncells, s->overland.interception_store);
    balance_check_start(*s);
    ASSERT_TRUE(water_account_measured(*s, water_account::interception));
    // 2 mm caught on every cell: 0.8 m3 over the four 100 m2 cells.
    for (int i = 1; i <= 4; ++i) s->overland.interception_store[i] = 2.0;
    book_interception_volume(*s, 0.8);
    EXPECT_TRUE(balance_check_step(*s, "rain_step"));
    balance_check_pass_done(*s);
    EXPECT_NEAR(water_account_volume(*s, water_account::interception), 0.8, 1e-12);
    for (int i = 1; i <= 3; ++i) book_interception_emptied(*s, i);
    EXPECT_EQ(s->overland.interception_store[2], 0.0);
    EXPECT_TRUE(balance_check_step(*s, "event_start_step"));
    balance_check_pass_done(*s);
    s->overland.interception_store[4] = 0.0;
    std::string out = testing_support::console_of([&] { EXPECT_FALSE(balance_check_step(*s, "event_start_step")); });
    EXPECT_NE(out.find("account interception"), std::string::npos) << out;
    EXPECT_NE(out.find("residual -2.000000e-001 m3"), std::string::npos) << out;
    clear_error(err_rec);
}

// The Richards columns over a simulated aquifer are a soil account like any
// other: their water-table coupling booked as it moves passes, soil water
// lost with nothing booked stops the run.
TEST(BalanceCheck, RichardsColumnsOverAnAquiferAreWeighed) {
    auto s = wet_plane();
    s->soil.inf_richards = 1;
    s->groundwater.gw_simulation = 1;
    s->run.options.water_table_given = 1;
    richards_node_arrays& r = s->soil.richards_nodes;
    r.THETA.assign_zero(4, 5);
    r.DZ.assign_zero(4, 5);
    s->soil.cell_wt_node.assign_zero(4);
    for (int i = 1; i <= 4; ++i) {
        s->soil.cell_wt_node[i] = 5;  // four soil nodes of 25 cm at 0.3 over the saturated node
        for (int n = 1; n <= 5; ++n) r.THETA[i][n] = 0.3, r.DZ[i][n] = 25.0;
    }
    balance_check_start(*s);
    ASSERT_TRUE(water_account_measured(*s, water_account::soil));
    EXPECT_NEAR(water_account_volume(*s, water_account::soil), 4 * 0.3 * 1.0 * 100.0, 1e-9);
    // Cell 1's table rose into node 4: its 7.5 cm of soil water are handed to the aquifer.
    s->soil.cell_wt_node[1] = 4;
    book_gw_trickle_volume(*s, 0.075 * 100.0);
    EXPECT_TRUE(balance_check_step(*s, "groundwater_step"));
    balance_check_pass_done(*s);
    r.THETA[2][1] = 0.1;  // 5 cm gone from cell 2, nothing booked
    std::string out = testing_support::console_of([&] { EXPECT_FALSE(balance_check_step(*s, "richards_step")); });
    EXPECT_NE(out.find("account soil"), std::string::npos) << out;
    EXPECT_NE(out.find("residual -5.000000e+000 m3"), std::string::npos) << out;
    clear_error(err_rec);
}

// The aquifer is allowed only what its solver left unclosed: a head move that
// stores water beyond the booked sources stops the run however large the
// step's throughput, unless the solver measured that much unclosed.
TEST(BalanceCheck, TheAquiferIsAllowedWhatItsSolverLeftUnclosed) {
    auto s = wet_plane();
    s->groundwater.gw_simulation = 1;
    for (auto* a : {&s->groundwater.water_table, &s->groundwater.aquifer_bottom, &s->groundwater.gw_porosity})
        alloc_1d_double(s->grid.ncells, *a);
    for (int i = 1; i <= 4; ++i) s->groundwater.water_table[i] = 10.0, s->groundwater.gw_porosity[i] = 0.25;
    balance_check_start(*s);
    ASSERT_TRUE(water_account_measured(*s, water_account::aquifer));
    // 100 m3 of sources raise every head by 1 m; 0.05 m3 more is stored unbooked.
    for (int i = 1; i <= 4; ++i) s->groundwater.water_table[i] += 1.0;
    s->groundwater.water_table[1] += 0.002;
    book_gw_solve_volume(*s, 100.0);
    std::string out = testing_support::console_of([&] { EXPECT_FALSE(balance_check_step(*s, "groundwater_step")); });
    EXPECT_NE(out.find("account aquifer"), std::string::npos) << out;
    EXPECT_NE(out.find("residual 5.000000e-002 m3"), std::string::npos) << out;
    clear_error(err_rec);
    // The same move, with the solver's measure of the water it left unclosed.
    s->groundwater.water_table[1] += 0.002;
    book_gw_solve_volume(*s, 0.0);
    s->books.gw_solve_slack_run += 0.05;
    EXPECT_TRUE(balance_check_step(*s, "groundwater_step"));
}

}  // namespace
