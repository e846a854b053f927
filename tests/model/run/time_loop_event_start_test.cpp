// The event start step's start storages: the run totals kept for the event
// summary, lake and snow start volumes, the rain counters, the Sacramento
// start, the Richards soil columns and the wetland cells.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "model/core/error_record.h"
#include "model/core/julian_dates.h"
#include "model/core/model_state.h"
#include "model/run/run_steps.h"

namespace zorva {
namespace {

class EventStart : public ::testing::Test {
protected:
    void SetUp() override {
        clear_error(err_rec);
        s = std::make_unique<model_state>();
        construct_model_state(*s);
        s->clock.time_tolerance = clock_tolerance_days;
        s->clock.now = s->clock.event_start = date_to_julian(2021, 5, 1, 0, 0, 0.0);
        s->run.options.super_quiet = 1;
        s->grid.gridsize = 10.0;
        s->overland.ov_clock.set_interval(120.0);
    }
    // `n` cells with the arrays every event start touches.
    void cells(int n) {
        s->grid.ncells = n;
        for (auto* a :
             {&s->overland.ov_depth, &s->overland.ov_depth_change, &s->grid.elevation, &s->soil.ga_pulse_infil_depth,
              &s->soil.ga_pulse_infil_prev, &s->soil.infil_rate, &s->et.cum_et_depth, &s->soil.net_infil_depth,
              &s->soil.recharge_depth, &s->et.snow_water_equiv, &s->soil.richards_dt_hours})
            a->assign_zero(static_cast<std::size_t>(n));
    }
    std::unique_ptr<model_state> s;
};

TEST_F(EventStart, KeepsRunTotalsAndStartStoragesOfTheEvent) {
    cells(2);
    std::pair<double*, const double*> copies[] = {
        {&s->overland.slope_bound_volume_out, &s->overland.slope_bound_volume_out_event_start},
        {&s->overland.head_bound_volume_out, &s->overland.head_bound_volume_out_event_start},
        {&s->overland.head_bound_volume_in, &s->overland.head_bound_volume_in_event_start},
        {&s->books.lake_evap_volume, &s->channel.lake_evap_volume_event_start},
        {&s->channel.lake_point_source_volume_run, &s->channel.lake_point_source_volume_event_start},
        {&s->channel.lake_point_sink_volume_run, &s->channel.lake_point_sink_volume_event_start},
        {&s->channel.stream_point_source_volume_run, &s->channel.stream_point_source_volume_event_start},
        {&s->channel.stream_point_sink_volume_run, &s->channel.stream_point_sink_volume_event_start},
        {&s->overland.interception_volume, &s->overland.interception_volume_event_start},
        {&s->overland.ov_cleanup_volume, &s->overland.ov_cleanup_volume_event_start},
    };
    double v = 1.0;
    for (auto& c : copies) *c.first = v++;
    // Two channel lakes; cell 2 lies under lake 1 and its snow is not counted.
    s->channel.lakes_on = 1;
    s->channel.nlakes = 2;
    s->channel.lake_volume.assign_zero(2);
    s->channel.lake_volume[1] = 100.0;
    s->channel.lake_volume[2] = 50.0;
    s->channel.lake_cell.assign_zero(2);
    s->channel.lake_cell[2] = 1;
    s->et.snow_present = 1;
    s->et.snow_water_equiv[1] = 0.1;
    s->et.snow_water_equiv[2] = 0.5;
    s->et.snow_volume_final = 9.0;
    s->precip.rain_steps = 5;
    s->precip.first_rain_time = 3.0;
    s->precip.rain_rate_sum = 2.0;
    s->precip.precip_record = 7;
    s->run.options.sacramento_given = 1;
    s->grid.watershed_area = 2000.0;
    s->soil.sac.uztwc = 10.0;
    s->soil.sac.lzfpc = 20.0;
    s->books.sac_baseflow_volume = s->books.sac_et_volume = s->books.sac_infil_volume = 4.0;

    event_start_step(*s);

    v = 1.0;
    for (auto& c : copies) EXPECT_EQ(*c.second, v++);
    EXPECT_DOUBLE_EQ(s->channel.lake_volume_init_event, 150.0);
    EXPECT_DOUBLE_EQ(s->et.snow_volume_init, 0.1 * 100.0);
    EXPECT_EQ(s->et.snow_volume_final, 0.0);
    EXPECT_EQ(s->precip.rain_steps, 0);
    EXPECT_EQ(s->precip.first_rain_time, 0.0);
    EXPECT_EQ(s->precip.rain_rate_sum, 0.0);
    EXPECT_EQ(s->precip.precip_record, 1);
    EXPECT_DOUBLE_EQ(s->books.sac_subsurface_volume_start, 30.0 * 2000.0 / 1000.0);
    EXPECT_EQ(s->books.sac_baseflow_volume + s->books.sac_et_volume + s->books.sac_infil_volume, 0.0);
    EXPECT_EQ(err_rec.fatal, 0);
}

// A Richards column of three nodes: the event's start soil water, the basin's
// mean relative saturation over the accounting depth, the capped time step
// and the recharge and evaporation moved into the run totals.
TEST_F(EventStart, RichardsColumnsStartTheEvent) {
    cells(1);
    s->soil.inf_richards = 1;
    s->run.long_term = 1;
    s->clock.steps_started = 1;  // the event starts on the first pass: no catch-up over a dry period
    s->soil.soil_moist_depth_cm = 25.0;
    s->soil.cell_soil_nodes.assign_zero(1);
    s->soil.cell_soil_nodes[1] = 3;
    richards_node_arrays& r = s->soil.richards_nodes;
    for (auto* a : {&r.THETA, &r.THETAS, &r.DZ}) a->assign_zero(1, 3);
    const double theta[] = {0.0, 0.3, 0.4, 0.45}, dz[] = {0.0, 10.0, 20.0, 30.0};
    for (int j = 1; j <= 3; ++j) {
        r.THETA[1][j] = theta[j];
        r.THETAS[1][j] = 0.5;
        r.DZ[1][j] = dz[j];
    }
    s->soil.richards_step_count.assign_zero(1);
    s->soil.richards_step_count[1] = 9;
    s->soil.richards_dt_hours[1] = 1.0;
    s->soil.recharge_depth[1] = 2.0;
    s->et.cum_et_depth[1] = 1.0;

    event_start_step(*s);

    EXPECT_DOUBLE_EQ(s->soil.soil_volume_event_start, (0.3 * 10.0 + 0.4 * 20.0) / 100.0 * 100.0);
    EXPECT_EQ(s->soil.soil_nodes_start, 2);
    // Nodes 1 and 2 carry the water; the depth sum reaches 25 cm at node 2 (20 + 30).
    EXPECT_DOUBLE_EQ(s->books.basin_soil_water_init, (0.6 * 10.0 + 0.8 * 20.0) / 50.0);
    EXPECT_DOUBLE_EQ(s->soil.richards_dt_hours[1], 120.0 / 3600.0);
    EXPECT_EQ(s->soil.richards_step_count[1], 1);
    EXPECT_DOUBLE_EQ(s->books.recharge_volume_run, 2.0);
    EXPECT_EQ(s->soil.recharge_depth[1], 0.0);
    EXPECT_DOUBLE_EQ(s->books.direct_evap_volume_run, 1.0);
}

// Wetland cells start each event at their wetland depth, other cells dry; the
// ground of a wetland cell is lowered by the wetland's depth below the land
// once in the run, not again at every later event.
TEST_F(EventStart, WetlandCellsStartAtTheirDepthAndSinkOnce) {
    cells(2);
    s->run.mt_wetland_properties = 1;
    s->overland.wetland_id.assign_zero(2);
    s->overland.wetland_id[1] = 1;
    s->overland.wetland_props.resize(2);
    s->overland.wetland_props[1].values[0] = 0.2;
    s->overland.wetland_props[1].values[1] = 0.5;
    s->grid.elevation[1] = s->grid.elevation[2] = 10.0;
    for (int event = 1; event <= 2; ++event) {
        s->overland.ov_depth[1] = 0.05;
        s->overland.ov_depth[2] = 0.3;
        event_start_step(*s);
        EXPECT_DOUBLE_EQ(s->overland.ov_depth[1], 0.2) << event;
        EXPECT_EQ(s->overland.ov_depth[2], 0.0) << event;
        EXPECT_DOUBLE_EQ(s->grid.elevation[1], 9.5) << event;
        EXPECT_EQ(s->grid.elevation[2], 10.0) << event;
    }
}

// A single-event redistribution run keeps no ponded-evaporation depths (they
// belong to long-term runs): the redistribution start clears the fronts and
// moves the recharge into the run totals all the same.
TEST_F(EventStart, RedistributionStartsASingleEventRun) {
    s->grid.ncells = 2;
    for (auto* a : {&s->overland.ov_depth, &s->overland.ov_depth_change, &s->soil.ga_pulse_infil_depth,
                    &s->soil.ga_pulse_infil_prev, &s->soil.ga_front_depth, &s->soil.recharge_depth})
        a->assign_zero(2);
    for (auto* a :
         {&s->soil.ga_dry_mark, &s->soil.ga_redist_start_mark, &s->soil.ga_redist_state, &s->soil.ga_last_wet_mark})
        a->assign_zero(2);
    s->soil.inf_redist = 1;
    s->soil.ga_front_depth[1] = 0.3;
    s->soil.ga_redist_state[2] = 1;
    s->soil.recharge_depth[2] = 5.0;

    event_start_step(*s);

    EXPECT_EQ(s->soil.redist_active, 1);
    EXPECT_EQ(s->soil.ga_front_depth[1], 0.0);
    EXPECT_EQ(s->soil.ga_redist_state[2], 0);
    EXPECT_DOUBLE_EQ(s->books.recharge_volume_run, 5.0);
    EXPECT_EQ(s->books.direct_evap_volume_run, 0.0);
}

// Sediment at the event start: without channel sediment routing each class's
// eroded total starts again; with it the channel totals start with every
// event and the bed of the erodible links on the first event only.
TEST_F(EventStart, SedimentTotalsStartWithTheEventOrTheRun) {
    cells(1);
    transport_state& t = s->transport;
    s->run.options.transport.soil_erosion_given = 1;
    t.sed_options.nsed_classes = 2;
    t.sediments.tot_sed.assign_zero(2, 4);
    t.sediments.tot_sed[2][1] = 5.0;
    t.sediments.tot_sed[2][2] = 7.0;
    event_start_step(*s);
    EXPECT_EQ(t.sediments.tot_sed[2][1], 0.0);
    EXPECT_EQ(t.sediments.tot_sed[2][2], 7.0);

    t.chan_sed_routing = 1;
    s->channel.nlinks = 2;
    s->channel.link_type.assign_zero(2);
    s->channel.link_type[1] = 30;  // erodible
    s->channel.link_type[2] = 1;
    s->channel.nx1.assign_zero(2);
    s->channel.nx1[1] = s->channel.nx1[2] = 2;
    s->channel.bel.assign_zero(3, 3);
    t.new_bel.assign_zero(3, 3);
    s->channel.bel[2][1] = s->channel.bel[2][2] = 4.0;
    for (int event : {2, 1}) {
        SCOPED_TRACE(event);
        s->precip.event_number = event;
        s->transport.sed_into_chan[1] = 3.0;
        s->transport.outlet_sand_volume = s->transport.outlet_wash_volume = 2.0;
        t.sediments.tot_sed[2][1] = 5.0;
        event_start_step(*s);
        EXPECT_EQ(s->transport.sed_into_chan[1], 0.0);
        EXPECT_EQ(s->transport.outlet_sand_volume, 0.0);
        EXPECT_EQ(s->transport.outlet_wash_volume, 0.0);
        EXPECT_EQ(t.new_bel[2][1], event == 1 ? 4.0 : 0.0);
        EXPECT_EQ(t.new_bel[2][2], 0.0);  // not erodible
        EXPECT_EQ(t.sediments.tot_sed[2][1], 5.0);
    }
}

}  // namespace
}  // namespace zorva
