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
        s->time_tolerance = clock_tolerance_days;
        s->now = s->event_start = date_to_julian(2021, 5, 1, 0, 0, 0.0);
        s->options.super_quiet = 1;
        s->gridsize = 10.0;
        s->ov_clock.set_interval(120.0);
    }
    // `n` cells with the arrays every event start touches.
    void cells(int n) {
        s->ncells = n;
        for (auto* a : {&s->ov_depth, &s->ov_depth_change, &s->elevation, &s->ga_pulse_infil_depth,
                        &s->ga_pulse_infil_prev, &s->infil_rate, &s->cum_et_depth, &s->net_infil_depth,
                        &s->recharge_depth, &s->snow_water_equiv, &s->richards_dt_hours})
            a->assign_zero(static_cast<std::size_t>(n));
    }
    std::unique_ptr<model_state> s;
};

TEST_F(EventStart, KeepsRunTotalsAndStartStoragesOfTheEvent) {
    cells(2);
    std::pair<double*, const double*> copies[] = {
        {&s->slope_bound_volume_out, &s->slope_bound_volume_out_event_start},
        {&s->head_bound_volume_out, &s->head_bound_volume_out_event_start},
        {&s->head_bound_volume_in, &s->head_bound_volume_in_event_start},
        {&s->lake_evap_volume, &s->lake_evap_volume_event_start},
        {&s->lake_point_source_volume_run, &s->lake_point_source_volume_event_start},
        {&s->lake_point_sink_volume_run, &s->lake_point_sink_volume_event_start},
        {&s->stream_point_source_volume_run, &s->stream_point_source_volume_event_start},
        {&s->stream_point_sink_volume_run, &s->stream_point_sink_volume_event_start},
        {&s->interception_volume, &s->interception_volume_event_start},
        {&s->ov_cleanup_volume, &s->ov_cleanup_volume_event_start},
    };
    double v = 1.0;
    for (auto& c : copies) *c.first = v++;
    // Two channel lakes; cell 2 lies under lake 1 and its snow is not counted.
    s->lakes_on = 1;
    s->nlakes = 2;
    s->lake_volume.assign_zero(2);
    s->lake_volume[1] = 100.0;
    s->lake_volume[2] = 50.0;
    s->lake_cell.assign_zero(2);
    s->lake_cell[2] = 1;
    s->snow_present = 1;
    s->snow_water_equiv[1] = 0.1;
    s->snow_water_equiv[2] = 0.5;
    s->snow_volume_final = 9.0;
    s->rain_steps = 5;
    s->first_rain_time = 3.0;
    s->rain_rate_sum = 2.0;
    s->precip_record = 7;
    s->options.sacramento_given = 1;
    s->watershed_area = 2000.0;
    s->sac.uztwc = 10.0;
    s->sac.lzfpc = 20.0;
    s->sac_baseflow_volume = s->sac_et_volume = s->sac_infil_volume = 4.0;

    event_start_step(*s);

    v = 1.0;
    for (auto& c : copies) EXPECT_EQ(*c.second, v++);
    EXPECT_DOUBLE_EQ(s->lake_volume_init_event, 150.0);
    EXPECT_DOUBLE_EQ(s->snow_volume_init, 0.1 * 100.0);
    EXPECT_EQ(s->snow_volume_final, 0.0);
    EXPECT_EQ(s->rain_steps, 0);
    EXPECT_EQ(s->first_rain_time, 0.0);
    EXPECT_EQ(s->rain_rate_sum, 0.0);
    EXPECT_EQ(s->precip_record, 1);
    EXPECT_DOUBLE_EQ(s->sac_subsurface_volume_start, 30.0 * 2000.0 / 1000.0);
    EXPECT_EQ(s->sac_baseflow_volume + s->sac_et_volume + s->sac_infil_volume, 0.0);
    EXPECT_EQ(err_rec.fatal, 0);
}

// A Richards column of three nodes: the event's start soil water, the basin's
// mean relative saturation over the accounting depth, the capped time step
// and the recharge and evaporation moved into the run totals.
TEST_F(EventStart, RichardsColumnsStartTheEvent) {
    cells(1);
    s->inf_richards = 1;
    s->long_term = 1;
    s->steps_started = 1;  // the event starts on the first pass: no catch-up over a dry period
    s->soil_moist_depth_cm = 25.0;
    s->cell_soil_nodes.assign_zero(1);
    s->cell_soil_nodes[1] = 3;
    richards_node_arrays& r = s->richards_nodes;
    for (auto* a : {&r.THETA, &r.THETAS, &r.DZ}) a->assign_zero(1, 3);
    const double theta[] = {0.0, 0.3, 0.4, 0.45}, dz[] = {0.0, 10.0, 20.0, 30.0};
    for (int j = 1; j <= 3; ++j) {
        r.THETA[1][j] = theta[j];
        r.THETAS[1][j] = 0.5;
        r.DZ[1][j] = dz[j];
    }
    s->richards_step_count.assign_zero(1);
    s->richards_step_count[1] = 9;
    s->richards_dt_hours[1] = 1.0;
    s->recharge_depth[1] = 2.0;
    s->cum_et_depth[1] = 1.0;

    event_start_step(*s);

    EXPECT_DOUBLE_EQ(s->soil_volume_event_start, (0.3 * 10.0 + 0.4 * 20.0) / 100.0 * 100.0);
    EXPECT_EQ(s->soil_nodes_start, 2);
    // Nodes 1 and 2 carry the water; the depth sum reaches 25 cm at node 2 (20 + 30).
    EXPECT_DOUBLE_EQ(s->basin_soil_water_init, (0.6 * 10.0 + 0.8 * 20.0) / 50.0);
    EXPECT_DOUBLE_EQ(s->richards_dt_hours[1], 120.0 / 3600.0);
    EXPECT_EQ(s->richards_step_count[1], 1);
    EXPECT_DOUBLE_EQ(s->recharge_volume_run, 2.0);
    EXPECT_EQ(s->recharge_depth[1], 0.0);
    EXPECT_DOUBLE_EQ(s->direct_evap_volume_run, 1.0);
}

// Wetland cells start each event at their wetland depth, other cells dry; the
// ground of a wetland cell is lowered by the wetland's depth below the land
// once in the run, not again at every later event.
TEST_F(EventStart, WetlandCellsStartAtTheirDepthAndSinkOnce) {
    cells(2);
    s->wetlands_on = 1;
    s->wetland_id.assign_zero(2);
    s->wetland_id[1] = 1;
    s->wetland_props.resize(2);
    s->wetland_props[1].values[0] = 0.2;
    s->wetland_props[1].values[1] = 0.5;
    s->elevation[1] = s->elevation[2] = 10.0;
    for (int event = 1; event <= 2; ++event) {
        s->ov_depth[1] = 0.05;
        s->ov_depth[2] = 0.3;
        event_start_step(*s);
        EXPECT_DOUBLE_EQ(s->ov_depth[1], 0.2) << event;
        EXPECT_EQ(s->ov_depth[2], 0.0) << event;
        EXPECT_DOUBLE_EQ(s->elevation[1], 9.5) << event;
        EXPECT_EQ(s->elevation[2], 10.0) << event;
    }
}

// A single-event redistribution run keeps no ponded-evaporation depths (they
// belong to long-term runs): the redistribution start clears the fronts and
// moves the recharge into the run totals all the same.
TEST_F(EventStart, RedistributionStartsASingleEventRun) {
    s->ncells = 2;
    for (auto* a : {&s->ov_depth, &s->ov_depth_change, &s->ga_pulse_infil_depth, &s->ga_pulse_infil_prev,
                    &s->ga_front_depth, &s->recharge_depth})
        a->assign_zero(2);
    for (auto* a : {&s->ga_dry_mark, &s->ga_redist_start_mark, &s->ga_redist_state, &s->ga_last_wet_mark})
        a->assign_zero(2);
    s->inf_redist = 1;
    s->ga_front_depth[1] = 0.3;
    s->ga_redist_state[2] = 1;
    s->recharge_depth[2] = 5.0;

    event_start_step(*s);

    EXPECT_EQ(s->redist_active, 1);
    EXPECT_EQ(s->ga_front_depth[1], 0.0);
    EXPECT_EQ(s->ga_redist_state[2], 0);
    EXPECT_DOUBLE_EQ(s->recharge_volume_run, 5.0);
    EXPECT_EQ(s->direct_evap_volume_run, 0.0);
}

// Sediment at the event start: without channel sediment routing each class's
// eroded total starts again; with it the channel totals start with every
// event and the bed of the erodible links on the first event only.
TEST_F(EventStart, SedimentTotalsStartWithTheEventOrTheRun) {
    cells(1);
    transport_state& t = s->transport;
    t.sed_options.erosion_on = 1;
    t.sed_options.nsed_classes = 2;
    t.sediments.tot_sed.assign_zero(2, 4);
    t.sediments.tot_sed[2][1] = 5.0;
    t.sediments.tot_sed[2][2] = 7.0;
    event_start_step(*s);
    EXPECT_EQ(t.sediments.tot_sed[2][1], 0.0);
    EXPECT_EQ(t.sediments.tot_sed[2][2], 7.0);

    t.chan_sed_routing = 1;
    s->nlinks = 2;
    s->link_type.assign_zero(2);
    s->link_type[1] = 30;  // erodible
    s->link_type[2] = 1;
    s->nx1.assign_zero(2);
    s->nx1[1] = s->nx1[2] = 2;
    s->bel.assign_zero(3, 3);
    t.new_bel.assign_zero(3, 3);
    s->bel[2][1] = s->bel[2][2] = 4.0;
    for (int event : {2, 1}) {
        SCOPED_TRACE(event);
        s->event_number = event;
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
