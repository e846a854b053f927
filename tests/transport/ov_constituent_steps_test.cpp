// The overland constituent steps through the real physics table on a
// hand-sized run state: one source pass and one transport interval, with the
// masses the books end with checked by hand.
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

// One row of three 10 m cells, water 0.1 m deep at 5 g/m3 of one
// contaminant; every overland clock of the transport due now, having last
// acted one 60 s interval ago.
class OvConstituentSteps : public ::testing::Test {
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
                        &s->overland.ov_flux_y, &s->overland.rain_rate, &s->overland.net_rain_rate})
            a->assign_zero(ncells);
        transport_state& t = s->transport;
        t.ov_con_on = 1;
        t.nconstituents = t.ncontaminants = 1;
        t.constituent_type.grow(1, 1);
        t.precip_conc.grow(1);
        for (auto* a :
             {&t.ov_exit_mass,          &t.ov_outlet_mass_run,     &t.ov_qlat_mass_run,       &t.ov_decay_mass_run,
              &t.ov_point_mass_run,     &t.ov_precip_mass_run,     &t.ov_infil_mass_run,      &t.ov_uptake_mass_run,
              &t.ov_outlet_mass_step,   &t.ov_point_mass_step,     &t.ov_decay_mass_step,     &t.ov_infil_mass_step,
              &t.ov_qlat_mass_step,     &t.ov_uptake_mass_step,    &t.ov_precip_mass_step,    &t.global_decay_mass_run,
              &t.global_point_mass_run, &t.global_outlet_mass_run, &t.global_precip_mass_run, &t.ov_decay_mass_event,
              &t.ov_uptake_mass_event,  &t.ov_infil_mass_event,    &t.ov_qlat_mass_event,     &t.ov_outlet_mass_event,
              &t.ov_point_mass_event,   &t.ov_precip_mass_event})
            a->grow(1);
        for (auto* r : {&t.ov_conc_cells, &t.ov_mass_cells, &t.ov_equil_conc_cells, &t.ov_decay_coef_cells,
                        &t.ov_uptake_rate_cells, &t.ov_mass_load_cells, &t.ov_disp_coef_cells, &t.precip_mass_cells,
                        &t.melt_mass_cells, &t.infil_mass_cells, &t.chan_exchange_mass_cells})
            r->add_rows(ncells, 1, false, 0.0);
        for (auto* a : {&t.ov_conc, &t.infil_volume, &t.con_work_conc, &t.con_work_mass, &t.con_work_disp,
                        &t.con_work_source})
            a->assign_zero(ncells);
        for (int i = 1; i <= ncells; ++i) {
            s->overland.ov_depth[i] = s->overland.ov_depth_start[i] = depth;
            t.ov_conc_cells.row(1)[i] = conc;
            t.ov_mass_cells.row(1)[i] = conc * depth * area;
        }
        const double last = s->clock.now - 60.0 / day;
        s->overland.ov_clock.last_time = s->clock.now;
        s->overland.ov_clock.next_time = s->clock.now + 60.0 / day;
        s->soil.infil_clock.next_time = s->clock.now + 60.0 / day;
        for (process_clock* c : {&t.con_clock, &t.ntr_clock, &t.src_mass_clock, &t.ov_outlet_mass_clock,
                                 &t.chan_ov_exchange_clock}) {
            c->last_time = last;
            c->next_time = s->clock.now;
        }
    }

    double water_mass() const {
        double m = 0.0;
        for (int i = 1; i <= ncells; ++i) m += s->transport.ov_mass_cells.row(1)[i];
        return m;
    }
    void one_interval() {
        ov_constituent_source_step(*s);
        ov_constituent_transport_step(*s);
        ASSERT_EQ(err_rec.fatal, 0);
    }

    std::unique_ptr<model_state> s;
};

TEST_F(OvConstituentSteps, RainInfiltrationAndOutletMassesReachTheBooksAndTheWaterKeepsTheRest) {
    transport_state& t = s->transport;
    s->precip.rain_this_event = 1;
    t.precip_conc[1] = 2.0;
    for (int i = 1; i <= ncells; ++i) s->overland.rain_rate[i] = 36.0;  // 1e-5 m/s
    t.infil_volume[1] = 1.0;                                    // m3 gone into the soil since the last pass
    s->books.ov_outlet_water_volume = 2.0;                            // m3 gone through the outlet
    one_interval();

    const double rain = 2.0 * 1e-5 * area * 60.0;  // g per cell
    const double c_rained = (conc * depth * area + rain) / ((depth + 1e-5 * 60.0) * area);
    // The rain's 60 s come from Julian dates, good to about 1e-6 of it.
    EXPECT_NEAR(t.ov_precip_mass_run[1], 3.0 * rain / 1000.0, 1e-6 * t.ov_precip_mass_run[1]);
    EXPECT_NEAR(t.ov_infil_mass_run[1], c_rained * 1.0 / 1000.0, 1e-9 * t.ov_infil_mass_run[1]);
    EXPECT_NEAR(t.ov_outlet_mass_run[1], c_rained * 2.0 / 1000.0, 1e-9 * t.ov_outlet_mass_run[1]);
    EXPECT_NEAR(t.global_outlet_mass_run[1], t.ov_outlet_mass_run[1], 1e-15);
    EXPECT_NEAR(t.ov_infil_mass_event[1], t.ov_infil_mass_run[1], 1e-15);
    const double in = 3.0 * conc * depth * area + 3.0 * rain;
    const double out = water_mass() + 1000.0 * (t.ov_infil_mass_run[1] + t.ov_outlet_mass_run[1]);
    EXPECT_NEAR(out, in, 1e-9 * in);
    // The step accumulators and the pending tallies are empty again.
    EXPECT_EQ(t.ov_infil_mass_step[1], 0.0);
    EXPECT_EQ(t.infil_volume[1], 0.0);
    EXPECT_EQ(t.ov_exit_mass[1], 0.0);
    EXPECT_EQ(s->books.ov_outlet_water_volume, 0.0);
    // The maps' concentration is the first constituent's, and the next interval sweeps the other way.
    for (int i = 1; i <= ncells; ++i) EXPECT_EQ(t.ov_conc[i], t.ov_conc_cells.row(1)[i]);
    EXPECT_EQ(s->overland.con_sweep, 2);
    EXPECT_NEAR(t.con_clock.next_time, s->overland.ov_clock.next_time, 1e-12);
}

TEST_F(OvConstituentSteps, TalliesAreReleasedInProportionOnlyBeyondATenthOfASecond) {
    // The tolerance is 0.01 s: a tally gathered over 60.005 s goes whole into a
    // 60 s interval, one gathered over 120 s goes half.
    for (const double span : {60.005, 120.0}) {
        SCOPED_TRACE(span);
        SetUp();
        transport_state& t = s->transport;
        t.infil_mass_cells.row(1)[2] = 4.0;
        t.src_mass_clock.last_time = s->clock.now - span / day;
        t.src_mass_clock.next_time = s->clock.now + 1.0;  // not due: the tally waits from earlier passes
        one_interval();
        const double share = span < 61.0 ? 1.0 : 0.5;
        EXPECT_NEAR(t.ov_infil_mass_run[1], 4.0 * share / 1000.0, 1e-9);
        EXPECT_NEAR(t.infil_mass_cells.row(1)[2], 4.0 * (1.0 - share), 1e-6);
    }
}

TEST_F(OvConstituentSteps, SnowmeltEntersTheWaterAndTheBooksOnAPassWithoutRain) {
    transport_state& t = s->transport;
    s->precip.rain_this_event = 0;
    t.ntr_clock.last_time = s->clock.now - 3600.0 / day;  // no rain loading for an hour
    t.melt_mass_cells.row(1)[2] = 7.0;                // what the snow step left: in the water tally
    t.precip_mass_cells.row(1)[2] = 7.0;              // and in the books' tally
    one_interval();
    EXPECT_NEAR(water_mass(), 3.0 * conc * depth * area + 7.0, 1e-9);
    EXPECT_NEAR(t.ov_precip_mass_run[1], 7.0 / 1000.0, 1e-12);
    EXPECT_EQ(t.melt_mass_cells.row(1)[2], 0.0);
    EXPECT_EQ(t.precip_mass_cells.row(1)[2], 0.0);
}

TEST_F(OvConstituentSteps, SnowfallBringsNoMassUntilItMelts) {
    // A long-term run below freezing: the precipitation lies in the snow pack,
    // so its contaminant waits for the melt; melt mass already waiting enters.
    transport_state& t = s->transport;
    s->run.long_term = 1;
    s->et.hmet_temperature = -5.0;
    s->precip.rain_this_event = 1;
    t.precip_conc[1] = 2.0;
    for (int i = 1; i <= ncells; ++i) s->overland.rain_rate[i] = 36.0;
    t.melt_mass_cells.row(1)[2] = 7.0;
    t.precip_mass_cells.row(1)[2] = 7.0;
    one_interval();
    EXPECT_NEAR(water_mass(), 3.0 * conc * depth * area + 7.0, 1e-9);
    EXPECT_NEAR(t.ov_precip_mass_run[1], 7.0 / 1000.0, 1e-12);
}

TEST_F(OvConstituentSteps, WaterToChannelsWithoutChannelConstituentsIsBookedAsLossToStream) {
    transport_state& t = s->transport;
    s->channel.chan_explic = 1;
    s->channel.nlinks = 1;
    s->channel.node_dim = 3;
    s->channel.link_type.assign_zero(1);
    s->channel.link_type[1] = 1;
    s->channel.nstream_cells = 1;
    s->channel.stream_cell_nnodes.assign_zero(1);
    s->channel.stream_cell_nnodes[1] = 1;
    for (auto* a : {&s->channel.gst_gnum, &s->channel.gst_link, &s->channel.gst_node}) a->assign_zero(1, 1);
    s->channel.gst_Vlat.assign_zero(1, 1);
    s->channel.gst_gnum[1][1] = 2;
    s->channel.gst_link[1][1] = 1;
    s->channel.gst_node[1][1] = 1;
    s->channel.gst_Vlat[1][1] = 3.0;  // m3 the cell gave the channel
    one_interval();
    EXPECT_NEAR(t.ov_qlat_mass_run[1], conc * 3.0 / 1000.0, 1e-12);
    EXPECT_NEAR(t.ov_qlat_mass_event[1], t.ov_qlat_mass_run[1], 1e-15);
    EXPECT_NEAR(water_mass(), 3.0 * conc * depth * area - conc * 3.0, 1e-9);
    EXPECT_EQ(s->channel.gst_Vlat[1][1], 0.0);
}

}  // namespace
}  // namespace zorva
