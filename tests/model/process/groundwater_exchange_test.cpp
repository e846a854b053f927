// Seepage between the aquifer and a stream reach or a channel lake: the rate
// per unit length of one grid-stream entry and the exchange result.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "channel_routing_support.h"
#include "grid_test_support.h"
#include "model/core/error_record.h"
#include "model/process/channel_routing.h"
#include "model/process/groundwater.h"
#include "model/run/channel_neighbours.h"
#include "model/run/run_steps.h"
#include "support/test_support.h"

namespace {

using namespace zorva;

// One link of one trapezoidal node (bed 10 m, bottom 2 m, side slope 1, bed
// conductivity 3.6 cm/h, bed thickness 50 cm) in cell 1, ground at 11 m.
std::unique_ptr<model_state> one_reach() {
    auto s = grid_testing::make_state(1, 1, 10.0);
    grid_testing::number_mask(*s, {{1, 1}});
    s->channel.nlinks = 1;
    s->channel.nstream_cells = 1;
    s->channel.stream_loss = 1;
    for (auto* a : {&s->channel.link_type, &s->channel.nx1, &s->channel.nx1_og, &s->channel.stream_cell_nnodes,
                    &s->groundwater.gw_boundary})
        a->assign_zero(1);
    s->channel.link_type[1] = 1;
    s->channel.nx1[1] = s->channel.nx1_og[1] = s->channel.stream_cell_nnodes[1] = 1;
    for (auto* a : {&s->channel.bel, &s->channel.chan_depth, &s->channel.bottom, &s->channel.sslope, &s->channel.Krb,
                    &s->channel.Mrb, &s->channel.qriv, &s->channel.gst_pct, &s->channel.gst_qriv})
        a->assign_zero(1, 1);
    for (auto* a : {&s->channel.table_num, &s->channel.gst_link, &s->channel.gst_node, &s->channel.gst_gnum})
        a->assign_zero(1, 1);
    s->channel.bel[1][1] = 10.0;
    s->channel.bottom[1][1] = 2.0;
    s->channel.sslope[1][1] = 1.0;
    s->channel.Krb[1][1] = 3.6;
    s->channel.Mrb[1][1] = 50.0;
    s->channel.gst_link[1][1] = s->channel.gst_node[1][1] = s->channel.gst_gnum[1][1] = 1;
    s->channel.gst_pct[1][1] = 1.0;
    for (auto* a : {&s->grid.elevation, &s->groundwater.water_table}) a->assign_zero(1);
    s->grid.elevation[1] = 11.0;
    return s;
}

TEST(AquiferExchange, StreamRatesFollowTheWaterTable) {
    struct exchange_case {
        int map, gw, code;
        double table, depth, rate;
        int result;
    };
    const double k = 0.001;  // cm/s
    const exchange_case cases[] = {
        {0, 0, 0, 0.0, 0.5, -k / 100.0 * 3.0, 2},                  // no map: drains under a unit gradient
        {1, 0, 0, 9.0, 0.5, -k / 100.0 * 3.0, 2},                  // table below the bed: the same
        {1, 0, 0, 9.0, 0.0, 0.0, 0},                               // dry reach over a deep table
        {1, 0, 0, 11.2, 1.5, 0.0, 0},                              // table between ground and surface
        {1, 0, 0, 12.0, 0.5, (12.0 - 10.5) * k / 50.0 * 6.0, 1},   // gain, perimeter to the table
        {1, 0, 0, 10.2, 0.5, (10.2 - 10.5) * k / 50.0 * 3.0, 2},   // loss through the bed
        {1, 1, 1, 12.0, 0.5, 0.0, 0},                              // simulated aquifer, not a stream cell
        {1, 1, 4, 12.0, 0.5, (12.0 - 10.5) * k / 50.0 * 6.0, 1},   // simulated aquifer, stream cell
    };
    for (const exchange_case& c : cases) {
        auto s = one_reach();
        s->run.options.water_table_given = c.map;
        s->groundwater.gw_simulation = c.gw;
        s->groundwater.gw_boundary[1] = c.code;
        s->groundwater.water_table[1] = c.table;
        s->channel.chan_depth[1][1] = c.depth;
        s->channel.qriv[1][1] = 99.0;
        EXPECT_EQ(river_aquifer_exchange(*s, groundwater_args_for(*s, 60.0)), c.result) << c.table << " " << c.depth;
        EXPECT_NEAR(s->channel.gst_qriv[1][1], c.rate, 1e-15) << c.table << " " << c.depth;
        EXPECT_NEAR(s->channel.qriv[1][1], c.rate, 1e-15) << c.table << " " << c.depth;
    }
}

// A break-point table of 0.5 m rows whose wetted perimeters are 2, 3 and 4 m.
TEST(AquiferExchange, BreakPointPerimeterAndMissingTable) {
    const double k = 0.001 / 100.0;
    const double cases[][2] = {{0.25, 2.0 * 0.3149802624737183}, {0.75, 2.5}, {2.0, 5.0}};  // depth, perimeter
    for (const auto& c : cases) {
        auto s = one_reach();
        s->channel.link_type[1] = 20;
        s->channel.nxsec_tables = 1;
        s->channel.table_num[1][1] = 1;
        s->channel.table_dy.assign_zero(1);
        s->channel.table_npts.assign_zero(1);
        s->channel.xtw.assign_zero(3, 1);
        s->channel.table_dy[1] = 0.5;
        s->channel.table_npts[1] = 3;
        s->channel.xtw[1][1] = 2.0;
        s->channel.xtw[2][1] = 3.0;
        s->channel.xtw[3][1] = 4.0;
        s->channel.chan_depth[1][1] = c[0];
        EXPECT_EQ(river_aquifer_exchange(*s, groundwater_args_for(*s, 60.0)), 2);
        EXPECT_NEAR(s->channel.qriv[1][1], -k * c[1], 1e-15) << c[0];
        if (c[0] != 2.0) continue;
        s->channel.table_num[1][1] = 2;
        std::string err;
        testing::internal::CaptureStderr();
        testing_support::console_of([&] { EXPECT_EQ(river_aquifer_exchange(*s, groundwater_args_for(*s, 60.0)), 0); });
        err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Error in section: Request for table beyond max. table number.\n"), std::string::npos);
        EXPECT_EQ(err_rec.fatal, 1);
        clear_error(err_rec);
    }
}

TEST(AquiferExchange, LakeBedSeepage) {
    auto s = one_reach();
    s->channel.stream_loss = 0;
    s->channel.chan_gw_exchange = 1;
    s->channel.lakes_on = 1;
    for (auto* a : {&s->channel.lake_cell}) a->assign_zero(1);
    for (auto* a :
         {&s->soil.conductivity, &s->channel.lake_seepage_rate, &s->channel.lake_elev, &s->channel.lake_bed_thickness})
        a->assign_zero(1);
    s->channel.lake_cell[1] = 1;
    s->soil.conductivity[1] = 1e-6;
    s->channel.lake_bed_thickness[1] = 50.0;
    s->channel.lake_elev[1] = 12.0;
    river_aquifer_exchange(*s, groundwater_args_for(*s, 60.0));
    EXPECT_NEAR(s->channel.lake_seepage_rate[1], -1e-6 * 1.0 / 0.5 * 10.0, 1e-18);  // lake above the ground loses
    s->channel.lake_elev[1] = 10.0;
    s->channel.lake_seepage_rate[1] = 7.0;
    river_aquifer_exchange(*s, groundwater_args_for(*s, 60.0));
    EXPECT_EQ(s->channel.lake_seepage_rate[1], 7.0);  // surface below the ground: the rate stays
    s->run.options.water_table_given = 1;
    s->groundwater.water_table[1] = 13.0;
    river_aquifer_exchange(*s, groundwater_args_for(*s, 60.0));
    // table above the ground feeds the lake
    EXPECT_NEAR(s->channel.lake_seepage_rate[1], 1e-6 * 3.0 / 0.5 * 10.0, 1e-18);
    s->channel.lake_cell[1] = 0;
    river_aquifer_exchange(*s, groundwater_args_for(*s, 60.0));
    EXPECT_EQ(s->channel.lake_seepage_rate[1], 0.0);
}


// A channel lake of two 10 m cells (ground 5.0 and 5.2 m, surface 6.0 m, bed
// 50 cm of 1e-6 m/s) on a one-link network with losses through its bed: the
// routing takes from the lake what the bed law gives for each cell.
TEST(AquiferExchange, ChannelLakeLosesWhatItsBedLets) {
    auto s = routing_testing::network({routing_testing::link_shape{2}}, 1, 2);
    s->channel.link_type[1] = s->channel.link_type_og[1] = 4;
    s->channel.link_lake[1] = 1;
    s->channel.lakes_on = 1;
    s->channel.nlakes = 1;
    s->channel.chan_gw_exchange = 1;
    for (auto* a : {&s->channel.lake_volume, &s->channel.lake_volume_prev, &s->channel.lake_area, &s->channel.lake_elev,
                    &s->channel.lake_inflow_event, &s->channel.lake_outflow_event, &s->channel.lake_evap,
                    &s->channel.lake_bed_thickness})
        alloc_1d_double(1, *a);
    for (auto* a : {&s->channel.lake_ncells, &s->channel.lake_search_npts, &s->channel.lake_losses})
        alloc_1d_int(1, *a);
    alloc_1d_double(s->grid.ncells, s->soil.conductivity);
    s->channel.lake_search = alloc_3d_int4(3, s->grid.ncells + 1);
    for (int c = 1; c <= 2; ++c) {
        s->channel.lake_search[1][1][c] = 1;
        s->channel.lake_search[1][2][c] = c;
        s->channel.lake_cell[c] = 1;
        s->soil.conductivity[c] = 1e-6;
    }
    s->grid.elevation[1] = 5.0;
    s->grid.elevation[2] = 5.2;
    s->channel.lake_ncells[1] = s->channel.lake_search_npts[1] = 2;
    s->channel.lake_losses[1] = 1;
    s->channel.lake_bed_thickness[1] = 50.0;
    s->channel.lake_elev[1] = 6.0;
    s->channel.lake_area[1] = 200.0;
    s->channel.lake_volume[1] = s->channel.lake_volume_prev[1] = 180.0;
    routing_testing::fill_depth(*s, 0.0);
    const double dt = 60.0;
    testing::internal::CaptureStdout();
    ASSERT_NE(ex_flow_route(*s, channel_route_args_for(*s, dt)), -1);
    testing::internal::GetCapturedStdout();
    const double per_metre = 1e-6 * (1.0 + 0.8) / 0.5 * 10.0;  // m3/s per metre of cell width
    EXPECT_NEAR(s->channel.lake_seepage_rate[1], -1e-6 * 1.0 / 0.5 * 10.0, 1e-18);
    EXPECT_NEAR(s->channel.lake_seepage_rate[2], -1e-6 * 0.8 / 0.5 * 10.0, 1e-18);
    EXPECT_NEAR(180.0 - s->channel.lake_volume[1], per_metre * dt * 10.0, 1e-9);
}

}  // namespace
