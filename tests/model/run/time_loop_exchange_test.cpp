// Steps that move water and mass between the stores: the groundwater step
// with Richards columns and channels that cross the cells at any angle, the
// break-link maxima of the channel step, the channel lakes' rain loading and
// the water-quality step's hand-over, the tile drains of the pipe step and
// the constituent mass of the water-table exchange.
#include <gtest/gtest.h>

#include <memory>

#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/core/julian_dates.h"
#include "model/core/model_state.h"
#include "model/run/physics_table.h"
#include "model/run/run_steps.h"

namespace zorva {
namespace {

constexpr double day_s = 86400.0;

int prop_calls = 0;
int section_calls = 0;

double no_source(model_state&, const gw_solve_args&) { return 0.0; }
void count_props(model_state&, int) { ++prop_calls; }
void count_sections(model_state&, int) { ++section_calls; }

// Node 1 would lose 2.4 times what it holds; node 2 gains.
int exchange_through_entries(model_state& s, const gw_solve_args&) {
    s.channel.qriv[1][1] = -0.04;
    s.channel.gst_qriv[1][1] = -0.06;
    s.channel.gst_qriv[2][1] = -0.02;
    s.channel.qriv[2][1] = 0.001;
    s.channel.gst_qriv[2][2] = 0.001;
    return 2;
}

int drain_half(model_state& s, const tile_drain_args&) {
    s.pipes.tile_flow_rate[2] = 0.5;
    return 1;
}
int no_pipes(model_state&, const superlink_args&) { return 0; }
void no_wq(model_state&, const channel_transport_args&) {}
double no_transport(model_state&, const overland_transport_args&) { return 0.0; }

physics_table doubles() {
    physics_table t = real_physics();
    t.gw_solve = no_source;
    t.river_aquifer_exchange = exchange_through_entries;
    t.brooks_corey_props = t.havercamp_props = count_props;
    t.ex_section = count_sections;
    t.tile_drain_inflow = drain_half;
    t.superlink_solve = no_pipes;
    t.chan_wq_route = no_wq;
    t.ov_contaminant_transport = no_transport;
    return t;
}

class Exchange : public ::testing::Test {
protected:
    void SetUp() override {
        clear_error(err_rec);
        prop_calls = section_calls = 0;
        s = std::make_unique<model_state>();
        construct_model_state(*s);
        s->clock.time_tolerance = clock_tolerance_days;
        s->clock.now = date_to_julian(2021, 7, 1, 0, 0, 0.0);
        s->grid.gridsize = 10.0;
    }
    // One link of two nodes 100 m apart, each holding 1 m2 of flow area.
    void one_link() {
        s->channel.nlinks = 1;
        s->channel.node_dim = 3;
        for (auto* a : {&s->channel.nx1, &s->channel.link_type}) a->assign_zero(1);
        s->channel.link_dx.assign_zero(1);
        for (auto* a : {&s->channel.qp, &s->channel.yp, &s->channel.bel, &s->channel.area, &s->channel.area_old,
                        &s->channel.qp_vol, &s->channel.qriv, &s->channel.gst_Vp})
            a->assign_zero(2, 1);
        s->channel.nx1[1] = 2;
        s->channel.link_type[1] = 1;
        s->channel.link_dx[1] = 100.0;
        s->channel.area[1][1] = s->channel.area[2][1] = 1.0;
    }
    void due(process_clock& c, double seconds) {
        c.set_interval(seconds);
        c.next_time = s->clock.now;
        c.last_time = s->clock.now - seconds / day_s;
    }
    std::unique_ptr<model_state> s;
    physics_table table = doubles();
};

// Two stream cells: cell 1 drains half into node 1; cell 2 half into node 1
// and wholly into node 2. Both are stream cells of the aquifer.
TEST_F(Exchange, GroundwaterStepLimitsNodeLossesThroughTheGridStreamEntries) {
    physics_override use(table);
    one_link();
    s->grid.ncells = 2;
    for (auto* a : {&s->groundwater.stream_gw_work, &s->soil.recharge_depth, &s->soil.richards_dt_hours,
                    &s->groundwater.gw_leak_rate, &s->groundwater.gw_pump_rate, &s->groundwater.water_table_work})
        a->assign_zero(2);
    for (auto* a : {&s->groundwater.gw_boundary, &s->groundwater.gw_surface_cell}) a->assign_zero(2);
    s->groundwater.gw_boundary[1] = s->groundwater.gw_boundary[2] = 4;
    s->soil.richards_dt_hours[1] = 1.0;
    s->soil.richards_dt_hours[2] = 0.001;
    s->channel.nstream_cells = 2;
    s->channel.stream_cell_nnodes.assign_zero(2);
    s->channel.stream_cell_nnodes[1] = 1;
    s->channel.stream_cell_nnodes[2] = 2;
    for (auto* a : {&s->channel.gst_link, &s->channel.gst_node, &s->channel.gst_gnum}) a->assign_zero(2, 2);
    for (auto* a : {&s->channel.gst_pct, &s->channel.gst_qriv, &s->channel.gst_qriv_vol}) a->assign_zero(2, 2);
    const int entries[][5] = {{1, 1, 1, 1, 50}, {2, 1, 1, 1, 50}, {2, 2, 2, 1, 100}};  // cell, entry, node, link, %
    for (const auto& e : entries) {
        s->channel.gst_node[e[0]][e[1]] = e[2];
        s->channel.gst_link[e[0]][e[1]] = e[3];
        s->channel.gst_gnum[e[0]][e[1]] = e[0];
        s->channel.gst_pct[e[0]][e[1]] = e[4] / 100.0;
    }
    s->groundwater.gw_simulation = s->soil.inf_richards = s->channel.chan_explic = s->channel.stream_loss =
        s->channel.non_ortho_channels = 1;
    due(s->groundwater.gw_clock, 60.0);
    // 60 s at Julian rounding
    const double dt = (s->groundwater.gw_clock.next_time - s->groundwater.gw_clock.last_time) * day_s;
    const double scale = 100.0 / (0.04 * dt * 100.0);

    groundwater_step(*s);

    ASSERT_EQ(err_rec.fatal, 0);
    // Node 1 gives exactly what it holds: each loss scaled by what it holds over its loss.
    EXPECT_NEAR(s->channel.gst_qriv[1][1], -0.06 * scale, 1e-12);
    EXPECT_NEAR(s->channel.gst_qriv[2][1], -0.02 * scale, 1e-12);
    EXPECT_NEAR(s->channel.area[1][1], 0.0, 1e-12);
    EXPECT_GE(s->channel.area[1][1], 0.0);
    EXPECT_NEAR(s->channel.area[2][1], 1.0 + 0.001 * dt, 1e-12);
    EXPECT_NEAR(s->groundwater.stream_gw_work[1], -0.06 * scale * dt * 100.0 * 0.5, 1e-9);
    EXPECT_NEAR(s->groundwater.stream_gw_work[2], -0.02 * scale * dt * 100.0 * 0.5 + 0.001 * dt * 100.0, 1e-9);
    EXPECT_EQ(section_calls, 1);  // the new areas give the sections
    // Richards columns: time step capped at 10 s, properties from the new heads.
    EXPECT_DOUBLE_EQ(s->soil.richards_dt_hours[1], 1.0 / 360.0);
    EXPECT_DOUBLE_EQ(s->soil.richards_dt_hours[2], 0.001);
    EXPECT_EQ(prop_calls, 2);
}

TEST_F(Exchange, ChannelStepKeepsTheHighestStageOfBreakLinks) {
    physics_override use(table);
    one_link();
    s->channel.link_type[1] = 21;
    s->channel.nbreak_erode_links = 1;
    s->channel.break_erode_index.assign_zero(1);
    s->channel.break_erode_index[1] = 1;
    s->channel.max_yp.assign_zero(1, 3);
    s->channel.max_yp[1][1] = 5.0;
    s->channel.yp[1][1] = 4.0;
    s->channel.yp[2][1] = 6.0;
    due(s->channel.chan_clock, 60.0);
    channel_step(*s);
    EXPECT_EQ(s->channel.max_yp[1][1], 5.0);
    EXPECT_EQ(s->channel.max_yp[1][2], 6.0);
}

// Rain on a channel lake loads its constituents on the water-quality passes
// only; the water-quality step leaves the areas as the next step's start.
TEST_F(Exchange, LakeRainLoadingWaitsForTheWaterQualityPass) {
    physics_override use(table);
    one_link();
    s->transport.chan_con_on = s->channel.lakes_on = 1;
    s->transport.nconstituents = 1;
    s->channel.nlakes = 1;
    s->transport.precip_conc.grow(1);
    s->transport.precip_conc[1] = 2.0;
    s->transport.lake_precip_mass.assign_zero(1, 1);
    s->transport.lake_precip_volume.assign_zero(1);
    s->transport.lake_precip_volume[1] = 3.0;
    s->transport.chan_wq_clock.next_time = s->clock.now + 60.0 / day_s;
    chan_constituent_step(*s);
    EXPECT_EQ(s->transport.lake_precip_mass[1][1], 0.0);
    EXPECT_EQ(s->transport.lake_precip_volume[1], 3.0);

    due(s->transport.chan_wq_clock, 60.0);
    s->channel.qp_vol[1][1] = 7.0;
    s->channel.area[2][1] = 4.0;
    chan_constituent_step(*s);
    EXPECT_EQ(s->transport.lake_precip_mass[1][1], 6.0);
    EXPECT_EQ(s->transport.lake_precip_volume[1], 0.0);
    for (auto* a :
         {&s->transport.chan_outlet_mass_step, &s->transport.chan_point_mass_step, &s->transport.chan_decay_mass_step,
          &s->transport.chan_ov_mass_step, &s->transport.chan_gw_mass_step, &s->transport.chan_outlet_mass_run,
          &s->transport.chan_point_mass_run, &s->transport.chan_decay_mass_run, &s->transport.chan_ov_mass_run,
          &s->transport.chan_gw_mass_run, &s->transport.chan_outlet_mass_event, &s->transport.chan_point_mass_event,
          &s->transport.chan_decay_mass_event, &s->transport.chan_ov_mass_event, &s->transport.chan_gw_mass_event,
          &s->transport.global_outlet_mass_run, &s->transport.global_gw_mass_run, &s->transport.global_point_mass_run,
          &s->transport.global_decay_mass_run})
        a->grow(1);
    chan_quality_step(*s);
    EXPECT_EQ(s->channel.area_old[2][1], 4.0);
    EXPECT_EQ(s->channel.qp_vol[1][1], 0.0);
}

// Tile drains: the flow of each pipe cell's grid cell, worked out after one
// pipe step, is taken over the next as the pipes take it in, kept as a
// volume for the aquifer's next solve, and cleared.
TEST_F(Exchange, PipeStepKeepsTheTileDrainVolumeOfEachPipeCell) {
    physics_override use(table);
    s->grid.ncells = 3;
    s->run.options.storm_sewer_given = s->pipes.tile_drains_present = 1;
    s->groundwater.gw_simulation = 1;
    s->pipes.tile_flow_rate.assign_zero(3);
    s->pipes.tile_cell_work.assign_zero(3);
    s->pipes.npipe_cells = 1;
    s->pipes.cell_npipes.assign_zero(1);
    s->pipes.cell_npipes[1] = 1;
    s->pipes.gpi_gnum.assign_zero(1, 1);
    s->pipes.gpi_gnum[1][1] = 2;
    due(s->pipes.slink_clock, 30.0);
    superlink_step(*s);
    EXPECT_EQ(s->pipes.tile_cell_work[2], 0.0);
    EXPECT_EQ(s->pipes.tile_flow_rate[2], 0.5);
    due(s->pipes.slink_clock, 30.0);
    s->pipes.tile_flow_rate[2] = 0.25;  // the rate drain_half set, changed to show which one is taken
    superlink_step(*s);
    EXPECT_NEAR(s->pipes.tile_cell_work[2], 0.25 * 30.0, 1e-6);
    EXPECT_NEAR(s->pipes.tile_aquifer_volume_run, 0.25 * 30.0, 1e-6);
    EXPECT_EQ(s->pipes.tile_flow_rate[2], 0.5);
}

// Water leaving a water table at the surface carries the groundwater's
// concentration; water going down carries the surface water's. The erosion
// transport books both into the overland and watershed totals.
TEST_F(Exchange, WaterTableExchangeCarriesConstituentMass) {
    s->grid.ncells = 2;
    s->transport.nconstituents = 1;
    s->transport.exfil_volume_cells.assign_zero(2);
    for (auto* rows : {&s->transport.exfil_mass_cells, &s->transport.ov_conc_cells, &s->transport.gw_conc})
        row_array_add_rows(*rows, 2, 1);
    s->transport.ov_conc_cells.row(1)[1] = 3.0;
    s->transport.gw_conc.row(1)[2] = 5.0;
    book_exfil_constituents(*s, 1, -0.01);
    book_exfil_constituents(*s, 2, 0.02);
    EXPECT_DOUBLE_EQ(s->transport.exfil_mass_cells.row(1)[1], -1.0 * 3.0);
    EXPECT_DOUBLE_EQ(s->transport.exfil_mass_cells.row(1)[2], 2.0 * 5.0);
    EXPECT_DOUBLE_EQ(s->transport.exfil_volume_cells[2], 2.0);

    physics_override use(table);
    s->transport.ov_con_on = s->run.options.transport.soil_erosion_given = 1;
    for (auto* a : {&s->overland.ov_depth, &s->overland.ov_depth_start}) a->assign_zero(2);
    for (auto* a :
         {&s->transport.ov_outlet_mass_step, &s->transport.ov_qlat_mass_step, &s->transport.ov_point_mass_step,
          &s->transport.ov_decay_mass_step, &s->transport.ov_infil_mass_step, &s->transport.ov_uptake_mass_step,
          &s->transport.ov_outlet_mass_run, &s->transport.ov_point_mass_run, &s->transport.ov_decay_mass_run,
          &s->transport.ov_infil_mass_run, &s->transport.ov_uptake_mass_run, &s->transport.ov_precip_mass_run,
          &s->transport.ov_exfil_mass_run, &s->transport.global_outlet_mass_run, &s->transport.global_point_mass_run,
          &s->transport.global_decay_mass_run, &s->transport.global_precip_mass_run, &s->transport.global_gw_mass_run})
        a->grow(1);
    due(s->transport.con_clock, 60.0);
    ov_transport_step(*s);
    EXPECT_DOUBLE_EQ(s->transport.ov_exfil_mass_run[1], 7.0 / 1000.0);
    EXPECT_DOUBLE_EQ(s->transport.global_gw_mass_run[1], 7.0 / 1000.0);
    EXPECT_EQ(s->transport.exfil_mass_cells.row(1)[2], 0.0);
    EXPECT_EQ(s->transport.exfil_volume_cells[2], 0.0);
}

}  // namespace
}  // namespace zorva
