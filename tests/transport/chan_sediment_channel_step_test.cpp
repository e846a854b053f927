// The sediment parts of the channel step: the eroded soil of the stream cells
// handed to the channel nodes, the outlet sediment volumes, the erosion mode
// that runs channel sediment, and the channel constituent masses it books.
#include <gtest/gtest.h>

#include "model/core/error_record.h"
#include "model/run/physics_table.h"
#include "model/run/run_steps.h"
#include "tests/transport/chan_sediment_fixture.h"

namespace {

using namespace chan_sediment_testing;

constexpr double dt = 60.0;

// A network whose channel step is due, without routing (the water stays as
// set), with stream cell 5 feeding node 2 of link 1 (share 0.25) and node 3 (0.75).
std::unique_ptr<zorva::model_state> stepping_network() {
    auto s = network(1, 3);
    s->channel.chan_explic = 0;
    s->channel.non_ortho_channels = 1;
    s->channel.chan_clock.set_interval(dt);
    s->clock.now = 1.0;
    s->channel.chan_clock.last_time = s->clock.now - dt / 86400.0;
    s->channel.chan_clock.next_time = s->clock.now;
    s->channel.nstream_cells = 1;
    zorva::alloc_1d_int(1, s->channel.stream_cell_nnodes);
    s->channel.stream_cell_nnodes[1] = 2;
    s->channel.gst_gnum = zorva::alloc_2d_int(1, 2);
    s->channel.gst_link = zorva::alloc_2d_int(1, 2);
    s->channel.gst_node = zorva::alloc_2d_int(1, 2);
    s->channel.gst_pct = zorva::alloc_2d_double(1, 2, false);
    for (int e = 1; e <= 2; ++e) {
        s->channel.gst_gnum[1][e] = 5;
        s->channel.gst_link[1][e] = 1;
        s->channel.gst_node[1][e] = e + 1;
        s->channel.gst_pct[1][e] = e == 1 ? 0.25 : 0.75;
    }
    s->overland.ov_depth[5] = 0.01;
    zorva::sediment_set& sed = s->transport.sediments;
    sed.mass_sed.assign_zero_extents(static_cast<std::size_t>(s->grid.ncells) + 1, 4, 5);
    for (int k = 1; k <= 3; ++k) {
        sed.mass_sed[5][k][1] = 9.0;  // eroded: never delivered
        sed.mass_sed[5][k][2] = 4.0;  // suspended
        sed.mass_sed[5][k][3] = 4.0;  // deposited
    }
    return s;
}

class ChanSedimentChannelStep : public ::testing::Test {
protected:
    void SetUp() override { zorva::clear_error(zorva::err_rec); }
    void TearDown() override { zorva::clear_error(zorva::err_rec); }
};

TEST_F(ChanSedimentChannelStep, StreamCellSedimentReachesTheNodesAndTheOutletIsBooked) {
    auto s = stepping_network();
    s->channel.yp[2][1] = s->channel.bel[2][1] + 2e-6;  // a node too shallow to move sand still takes its share
    zorva::channel_step(*s);
    ASSERT_FALSE(zorva::err_rec.fatal);
    zorva::transport_state& t = s->transport;
    // Share 0.25 of the 8 m3 of each class to node 2, then 0.75 of the 6 m3 left to node 3.
    EXPECT_DOUBLE_EQ(t.qlat_sed[2][1][sand], 2.0);
    EXPECT_DOUBLE_EQ(t.qlat_sed[3][1][sand], 4.5);
    EXPECT_DOUBLE_EQ(s->transport.ch_sand_vol[2][1][1], 2.0);
    EXPECT_DOUBLE_EQ(s->transport.ch_wash_vol[2][1][1], 2.0);
    EXPECT_DOUBLE_EQ(s->transport.qlat_tot_sed[3][1][clay], 4.5);
    EXPECT_DOUBLE_EQ(t.sediments.mass_sed[5][sand][2], 0.75);
    EXPECT_DOUBLE_EQ(t.sediments.mass_sed[5][sand][3], 0.75);
    EXPECT_DOUBLE_EQ(t.sediments.mass_sed[5][sand][1], 9.0);
    EXPECT_DOUBLE_EQ(s->transport.sed_into_chan[sand], 6.5);
    EXPECT_DOUBLE_EQ(s->transport.sed_into_chan[0], 13.0);  // silt and clay
    // The outlet volumes: every sand class and the unclassified bed sand, every wash class.
    EXPECT_GT(t.outlet_sand_rate[1], 0.0);
    EXPECT_NEAR(s->transport.outlet_sand_volume, (t.outlet_sand_rate[1] + t.outlet_sand_rate[2]) * dt, 1e-12);
    EXPECT_NEAR(s->transport.outlet_sand_volume, t.chan_sed_out_run[sand] + t.chan_sand_unclassified_out_run, 1e-12);
    EXPECT_GT(s->transport.outlet_wash_volume, 0.0);
    EXPECT_NEAR(s->transport.outlet_wash_volume, t.chan_sed_out_run[silt] + t.chan_sed_out_run[clay], 1e-12);
    // The next step starts from fresh lateral volumes.
    s->overland.ov_depth[5] = 0.0;
    s->channel.chan_clock.next_time = s->clock.now;
    zorva::channel_step(*s);
    EXPECT_EQ(t.qlat_sed[3][1][sand], 0.0);
}

// With the size classes carried as constituents the channel sediment step
// leaves everything alone. The water-quality step books the accumulators the
// releases filled, once, into the run and event totals; the channel step that
// follows books nothing again. The point sources are the water-quality
// routing's, which books their mass as it adds it; the lateral mass released
// into the nodes was booked when the plane gave it.
TEST_F(ChanSedimentChannelStep, ErosionModeTwoAndTheConstituentMasses) {
    auto s = stepping_network();
    zorva::transport_state& t = s->transport;
    t.erosion_mode = 2;
    t.nconstituents = 1;
    const int f = s->channel.node_dim * 1 + 2, outlet = s->channel.node_dim * 1 + 3;
    for (auto* a : {&t.chan_point_mass_flux, &t.qriv_mass, &t.chan_qlat_mass, &t.chan_mass, &t.q_node_mass})
        *a = zorva::alloc_2d_double(1, outlet, false);
    for (auto* a : {&t.chan_outlet_mass_step, &t.chan_point_mass_step, &t.chan_decay_mass_step, &t.chan_ov_mass_step,
                    &t.chan_gw_mass_step, &t.chan_outlet_mass_run, &t.chan_point_mass_run, &t.chan_decay_mass_run,
                    &t.chan_ov_mass_run, &t.chan_gw_mass_run, &t.chan_outlet_mass_event, &t.chan_point_mass_event,
                    &t.chan_decay_mass_event, &t.chan_ov_mass_event, &t.chan_gw_mass_event, &t.global_gw_mass_run,
                    &t.global_outlet_mass_run, &t.global_point_mass_run, &t.global_decay_mass_run})
        a->grow(1);
    s->channel.area_old = zorva::alloc_2d_double(s->channel.node_dim, s->channel.link_dim, false);
    s->transport.chan_con_on = 1;
    t.chan_wq_clock = s->channel.chan_clock;
    t.chan_point_mass_flux[1][f] = 2.0;  // g/s
    t.chan_qlat_mass[1][f] = 5.0;        // pending pools: booked when released
    t.chan_mass[1][f] = 7.0;
    t.q_node_mass[1][outlet] = 3.0;
    t.chan_ov_mass_step[1] = 4000.0;     // a released lateral pool (g): booked already
    t.chan_outlet_mass_step[1] = 1000.0;
    const double sand0 = s->transport.ch_sand_vol[3][1][0];
    zorva::physics_table routing = zorva::real_physics();
    routing.chan_wq_route = [](zorva::model_state&, const zorva::channel_transport_args&) {};  // released already
    zorva::physics_override use(routing);
    zorva::chan_quality_step(*s);
    zorva::channel_step(*s);
    ASSERT_FALSE(zorva::err_rec.fatal);
    EXPECT_EQ(s->transport.ch_sand_vol[3][1][0], sand0);
    EXPECT_EQ(t.qlat_sed[2][1][sand], 0.0);
    EXPECT_EQ(t.sediments.mass_sed[5][sand][2], 4.0);
    EXPECT_EQ(s->transport.outlet_sand_volume, 0.0);
    EXPECT_EQ(t.chan_point_mass_run[1], 0.0);
    EXPECT_EQ(t.global_point_mass_run[1], 0.0);
    EXPECT_EQ(t.chan_ov_mass_run[1], 0.0);
    EXPECT_DOUBLE_EQ(t.chan_outlet_mass_run[1], 1.0);
    EXPECT_DOUBLE_EQ(t.chan_outlet_mass_event[1], 1.0);
    EXPECT_DOUBLE_EQ(t.global_outlet_mass_run[1], 1.0);
    EXPECT_EQ(t.chan_decay_mass_run[1], 0.0);
    EXPECT_EQ(t.chan_gw_mass_run[1], 0.0);
    EXPECT_EQ(t.chan_ov_mass_step[1], 0.0);
}

}  // namespace
