// The overland transport step of erosion runs through the real physics table
// on a hand-sized run state: what it books, what it clears and which
// constituents it treats as size classes.
#include <gtest/gtest.h>

#include <memory>

#include "model/core/error_record.h"
#include "model/core/julian_dates.h"
#include "model/core/model_state.h"
#include "model/run/run_steps.h"

namespace zorva {
namespace {

constexpr double day = 86400.0;
constexpr int ncells = 3;
constexpr double dx = 10.0, area = dx * dx;
constexpr double depth = 0.1, conc = 5.0;  // m, g/m3

// One row of three 10 m cells of still water 0.1 m deep in an erosion run of
// mode 1 (no size classes as constituents): a contaminant at 5 g/m3 and a
// nutrient species at 2 g/m3; the constituent clock due now, having last
// acted 60 s ago.
class OvSedClassesStep : public ::testing::Test {
protected:
    void SetUp() override {
        clear_error(err_rec);
        s = std::make_unique<model_state>();
        construct_model_state(*s);
        s->grid.ncells = ncells;
        s->grid.gridsize = dx;
        s->clock.time_tolerance = clock_tolerance_days;
        s->clock.now = date_to_julian(2021, 5, 1, 12, 0, 0.0);
        s->grid.outlet_cell = ncells;
        for (auto* a : {&s->grid.cell_up, &s->grid.cell_down, &s->grid.cell_left, &s->grid.cell_right})
            a->assign_zero(ncells);
        for (int i = 1; i < ncells; ++i) {
            s->grid.cell_right[i] = i + 1;
            s->grid.cell_left[i + 1] = i;
        }
        for (auto* a : {&s->overland.ov_depth, &s->overland.ov_depth_start, &s->overland.ov_flux_x,
                        &s->overland.ov_flux_y, &s->overland.rain_rate, &s->overland.net_rain_rate, &s->grid.slope_x,
                        &s->grid.slope_y, &s->overland.cell_work, &s->et.melt_volume, &s->channel.cell_lateral_volume})
            a->assign_zero(ncells);
        transport_state& t = s->transport;
        t.ov_con_on = 1;
        s->run.options.transport.soil_erosion_given = 1;
        t.erosion_mode = 1;
        t.sed_options.nsed_classes = 2;  // carried by the overland erosion, not here
        t.nconstituents = 2;
        t.ncontaminants = 1;
        t.constituent_type.grow(1, 1);
        t.constituent_type.grow(1, 2);
        for (auto* a :
             {&t.ov_outlet_mass_run,    &t.ov_qlat_mass_run,       &t.ov_decay_mass_run,      &t.ov_point_mass_run,
              &t.ov_precip_mass_run,    &t.ov_infil_mass_run,      &t.ov_uptake_mass_run,     &t.ov_exfil_mass_run,
              &t.ov_outlet_mass_step,   &t.ov_point_mass_step,     &t.ov_decay_mass_step,     &t.ov_infil_mass_step,
              &t.ov_qlat_mass_step,     &t.ov_uptake_mass_step,    &t.ov_precip_mass_step,    &t.global_decay_mass_run,
              &t.global_point_mass_run, &t.global_outlet_mass_run, &t.global_precip_mass_run, &t.global_gw_mass_run,
              &t.ov_outlet_mass_event,  &t.ov_qlat_mass_event,     &t.ov_point_mass_event,    &t.ov_decay_mass_event,
              &t.ov_infil_mass_event,   &t.ov_uptake_mass_event,   &t.ov_precip_mass_event,   &t.ov_exfil_mass_event})
            a->grow(2);
        for (auto* r : {&t.ov_conc_cells, &t.ov_mass_cells, &t.ov_equil_conc_cells, &t.ov_decay_coef_cells,
                        &t.ov_uptake_rate_cells, &t.ov_mass_load_cells, &t.ov_disp_coef_cells, &t.precip_mass_cells,
                        &t.melt_mass_cells, &t.chan_exchange_mass_cells})
            r->add_rows(ncells, 2, false, 0.0);
        for (auto* a : {&t.infil_volume, &t.exfil_volume_cells, &t.gw_exchange_volume, &t.chan_exchange_volume})
            a->assign_zero(ncells);
        for (int i = 1; i <= ncells; ++i) {
            s->overland.ov_depth[i] = s->overland.ov_depth_start[i] = depth;
            set_water(1, i, conc);
            set_water(2, i, 2.0);
            t.ov_decay_coef_cells.row(2)[i] = 1e-4;
            for (int k = 1; k <= 2; ++k) t.ov_equil_conc_cells.row(k)[i] = 1e6;
        }
        t.con_clock.set_interval(60.0);
        t.con_clock.last_time = s->clock.now - 60.0 / day;
        t.con_clock.next_time = s->clock.now;
    }

    void set_water(int k, int i, double c) {
        s->transport.ov_conc_cells.row(k)[i] = c;
        s->transport.ov_mass_cells.row(k)[i] = c * depth * area;
    }
    double water_mass(int k) const {
        double m = 0.0;
        for (int i = 1; i <= ncells; ++i) m += s->transport.ov_mass_cells.row(k)[i];
        return m;
    }
    void step() {
        ov_transport_step(*s);
        ASSERT_EQ(err_rec.fatal, 0);
    }

    std::unique_ptr<model_state> s;
};

TEST_F(OvSedClassesStep, BooksTheIntervalClearsItsWaterVolumesAndMovesTheClockOn) {
    transport_state& t = s->transport;
    s->books.ov_outlet_water_volume = 2.0;
    t.infil_volume[1] = 0.5;
    s->et.melt_volume[2] = 0.3;
    t.exfil_volume_cells[3] = 0.2;
    t.gw_exchange_volume[1] = 0.1;
    t.chan_exchange_volume[2] = 0.1;
    s->channel.cell_lateral_volume[3] = 0.4;
    const double contaminant = water_mass(1);
    s->run.outlet_sed_volume = t.sediments.outlet_sed_volume = 0.25;  // the overland erosion's, in mode 1
    step();

    // Half the outlet water leaves in each of the two passes at the outlet
    // cell's concentration, which the first pass's outflow lowers; the
    // infiltrated water takes its share, channels or not.
    EXPECT_GT(t.ov_outlet_mass_run[1], 0.0);
    EXPECT_GT(t.ov_infil_mass_run[1], 0.0);
    EXPECT_NEAR((t.ov_outlet_mass_run[1] + t.ov_infil_mass_run[1]) * 1000.0 + water_mass(1), contaminant,
                1e-9 * contaminant);
    EXPECT_NEAR(t.global_outlet_mass_run[1], t.ov_outlet_mass_run[1], 1e-15);
    EXPECT_EQ(t.ov_outlet_mass_event[1], t.ov_outlet_mass_run[1]);
    EXPECT_EQ(t.ov_outlet_mass_step[1], 0.0);
    // The contaminants that left are no sediment volume.
    EXPECT_EQ(s->run.outlet_sed_volume, 0.25);
    EXPECT_EQ(t.sediments.outlet_sed_volume, 0.25);
    for (int i = 1; i <= ncells; ++i) {
        SCOPED_TRACE(i);
        for (auto* a : {&t.infil_volume, &s->et.melt_volume, &t.exfil_volume_cells, &t.gw_exchange_volume,
                        &t.chan_exchange_volume, &s->channel.cell_lateral_volume})
            EXPECT_EQ((*a)[i], 0.0);
    }
    EXPECT_EQ(s->overland.con_sweep, 2);
    EXPECT_EQ(t.con_clock.last_time, s->clock.now);
    EXPECT_NEAR(t.con_clock.next_time, s->clock.now + 60.0 / day, 1e-12);
}

TEST_F(OvSedClassesStep, RainAlreadyInTheWaterIsBookedButNotAddedAgainWhileWaitingSnowmeltIs) {
    transport_state& t = s->transport;
    t.precip_mass_cells.row(1)[2] = 7.0;  // the rain loading put it in the water already
    t.melt_mass_cells.row(1)[2] = 3.0;    // waiting for the water
    const double before = water_mass(1);
    step();
    EXPECT_NEAR(water_mass(1), before + 3.0, 1e-9);
    EXPECT_NEAR(t.ov_precip_mass_run[1], 7.0 / 1000.0, 1e-15);
    EXPECT_EQ(t.precip_mass_cells.row(1)[2], 0.0);
    EXPECT_EQ(t.melt_mass_cells.row(1)[2], 0.0);
}

TEST_F(OvSedClassesStep, OutsideErosionModeTwoEveryConstituentTravelsDissolved) {
    // The sediment record holds no arrays: a constituent taken for a size
    // class would reach them. The species decays at its own rate.
    transport_state& t = s->transport;
    const double species = water_mass(2);
    step();
    EXPECT_EQ(t.ov_decay_coef_cells.row(2)[1], 1e-4);
    EXPECT_GT(t.ov_decay_mass_run[2], 0.0);
    EXPECT_NEAR(water_mass(2) + 1000.0 * t.ov_decay_mass_run[2], species, 1e-9 * species);
}

}  // namespace
}  // namespace zorva
