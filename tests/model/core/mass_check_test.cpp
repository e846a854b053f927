// The per-step mass check: a constituent store whose change no booking
// explains stops the run naming the step, the constituent, the store and the
// residual; booked moves (also those still waiting for their books) pass;
// a mass that is not a finite number stops the run naming it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "grid_test_support.h"
#include "model/core/allocators.h"
#include "model/core/books.h"
#include "model/core/ledger.h"
#include "model/core/mass_ledger.h"
#include "support/test_support.h"

namespace {

using namespace zorva;

// Four 10 m cells with 1 cm of water holding 5 g of one contaminant each.
std::unique_ptr<model_state> tracer_plane() {
    auto s = grid_testing::make_state(2, 2, 10.0);
    s->grid.ncells = 4;
    alloc_1d_double(s->grid.ncells, s->overland.ov_depth);
    alloc_1d_double(s->grid.ncells, s->soil.infil_depth);
    for (int i = 1; i <= 4; ++i) s->overland.ov_depth[i] = 0.01;
    transport_state& t = s->transport;
    t.ov_con_on = 1;
    t.nconstituents = 1;
    t.constituent_type.grow(1, 1);
    for (row_array* rows : {&t.ov_mass_cells, &t.ov_conc_cells, &t.precip_mass_cells})
        rows->add_rows(s->grid.ncells, 1, true, 0.0);
    for (checked_array<double>* a :
         {&t.ov_point_mass_run, &t.ov_exfil_mass_run, &t.ov_precip_mass_run, &t.ov_uptake_mass_run,
          &t.ov_infil_mass_run, &t.ov_qlat_mass_run, &t.ov_outlet_mass_run, &t.ov_decay_mass_run,
          &t.ov_point_mass_event, &t.ov_exfil_mass_event, &t.ov_precip_mass_event, &t.ov_uptake_mass_event,
          &t.ov_infil_mass_event, &t.ov_qlat_mass_event, &t.ov_outlet_mass_event, &t.ov_decay_mass_event,
          &t.ov_point_mass_step, &t.ov_precip_mass_step, &t.ov_uptake_mass_step, &t.ov_infil_mass_step,
          &t.ov_qlat_mass_step, &t.ov_outlet_mass_step, &t.ov_decay_mass_step, &t.global_point_mass_run,
          &t.global_precip_mass_run, &t.global_decay_mass_run, &t.global_outlet_mass_run})
        a->grow(1);
    for (int i = 1; i <= 4; ++i) t.ov_mass_cells.row(1)[i] = 5.0;
    return s;
}

TEST(MassCheck, BookedMovesPassAndUnbookedMassStopsTheRun) {
    auto s = tracer_plane();
    transport_state& t = s->transport;
    double* mass = t.ov_mass_cells.row(1);
    balance_check_start(*s);
    ASSERT_TRUE(mass_store_measured(*s, mass_store::overland_water, 1));
    EXPECT_FALSE(mass_store_measured(*s, mass_store::channels, 1));
    EXPECT_NEAR(mass_store_mass(*s, mass_store::overland_water, 1), 0.020, 1e-15);

    // The rain loading puts 2 g into every cell; the interval books it later.
    for (int i = 1; i <= 4; ++i) {
        mass[i] += 2.0;
        t.precip_mass_cells.row(1)[i] += 2.0;
    }
    EXPECT_TRUE(balance_check_step(*s, "ov_constituent_source_step"));
    balance_check_pass_done(*s);
    // The interval: the rain tally into the books, 3 g out at the outlet.
    for (int i = 1; i <= 4; ++i) t.precip_mass_cells.row(1)[i] = 0.0;
    t.ov_precip_mass_step[1] += 8.0;
    mass[1] -= 3.0;
    t.ov_outlet_mass_step[1] += 3.0;
    book_overland_step_masses(*s, 1);
    EXPECT_TRUE(balance_check_step(*s, "ov_constituent_transport_step"));
    balance_check_pass_done(*s);
    EXPECT_NEAR(t.ov_outlet_mass_run[1], 0.003, 1e-15);

    // 1.5 g leave cell 4 with nothing booked.
    mass[4] -= 1.5;
    std::string out = testing_support::console_of([&] { EXPECT_FALSE(balance_check_step(*s, "channel_step")); });
    EXPECT_NE(out.find("Error: mass balance check failed at step 3 (steps run: channel_step)"), std::string::npos)
        << out;
    EXPECT_NE(out.find("constituent 1, store overland water"), std::string::npos) << out;
    EXPECT_NE(out.find("residual -1.500000e-003 kg"), std::string::npos) << out;
    EXPECT_NE(out.find("mass of constituent 1 is lost in the overland water store"), std::string::npos) << out;
    clear_error(err_rec);
}

TEST(MassCheck, TheErrorLineListsTheBookingsOfTheStore) {
    auto s = tracer_plane();
    transport_state& t = s->transport;
    balance_check_start(*s);
    // Infiltration booked as 4 g where 1 g left the water.
    t.ov_mass_cells.row(1)[2] -= 1.0;
    t.ov_infil_mass_step[1] += 4.0;
    std::string out = testing_support::console_of([&] { EXPECT_FALSE(balance_check_step(*s, "infiltration_step")); });
    EXPECT_NE(out.find("booked Mass loss to infiltration (out): 4.000000e-003 kg"), std::string::npos) << out;
    EXPECT_NE(out.find("residual 3.000000e-003 kg"), std::string::npos) << out;
    EXPECT_NE(out.find("is created in the overland water store"), std::string::npos) << out;
    clear_error(err_rec);
}

TEST(MassCheck, AMassThatIsNotFiniteStopsTheRunNamingIt) {
    auto s = tracer_plane();
    balance_check_start(*s);
    s->transport.ov_mass_cells.row(1)[3] = std::numeric_limits<double>::quiet_NaN();
    std::string out = testing_support::console_of([&] { EXPECT_FALSE(balance_check_step(*s, "overland_step")); });
    EXPECT_NE(out.find("the mass in the overland water of constituent 1 is"), std::string::npos) << out;
    EXPECT_NE(out.find("not a finite number: the run stops"), std::string::npos) << out;
    EXPECT_EQ(out.find("residual"), std::string::npos) << out;
    clear_error(err_rec);
}

}  // namespace
