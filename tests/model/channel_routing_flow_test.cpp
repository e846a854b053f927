// The explicit channel router driven through its entry points on hand-built
// networks: the normal depth of a long uniform reach, the water balance of a
// junction network fed by its stream cells, a weir link and a channel lake.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "channel_routing_support.h"
#include "model/core/error_record.h"
#include "model/process/channel_routing.h"
#include "model/process/channel_section.h"

namespace {

using routing_testing::channel_volume;
using routing_testing::link_shape;
using routing_testing::network;

// Depth at which Manning's formula carries q in a trapezoid, by bisection.
double manning_normal_depth(double q, double b, double z, double n, double slope) {
    // The root is sought between 0 and 20 m, so q must be less than the section carries at 20 m; a
    // larger q would just converge on 20.
    double lo = 0.0, hi = 20.0;
    for (int i = 0; i < 200; ++i) {
        const double y = 0.5 * (lo + hi);
        const double a = (b + z * y) * y;
        const double p = b + 2.0 * y * std::sqrt(1.0 + z * z);
        // Carried flow grows with depth, so a trial that carries less than q raises the lower end
        // and the others lower the upper one. For the long reach (q 10, b 5, z 2, n 0.03, slope
        // 0.001) this closes on about 1.31 m.
        const double carried = a * std::pow(a / p, 2.0 / 3.0) * std::sqrt(slope) / n;
        (carried < q ? lo : hi) = y;
    }
    return 0.5 * (lo + hi);
}

// Routes `steps` channel intervals of dt seconds, lateral inflow first as the channel step does.
double route(zorva::model_state& s, int steps, double dt) {
    double outlet = 0.0;
    for (int i = 0; i < steps; ++i) {
        zorva::lateral_inflow(s, {dt});
        // This function returns a value, so it cannot use ASSERT macros; a failed interval is
        // recorded and the loop runs on.
        EXPECT_NE(zorva::ex_flow_route(s, {dt}), -1);
        outlet += s.chan_outlet_volume_step;
        // The clock counts in days: a 60 s interval adds 60 / 86400.
        s.now += dt / 86400.0;
    }
    return outlet;
}

TEST(ChannelRouting, LongUniformReachSettlesToTheNormalDepth) {
    auto s = network({link_shape{40, 100.0, 5.0, 2.0, 0.03, 0.001, 0}});
    s->first_order_chan_q = 10.0;
    routing_testing::fill_depth(*s, 0.5);
    // fill_depth writes just the water surface (bed plus depth), so the section pass has to follow
    // it before the areas are read.
    zorva::ex_section(*s, 2);
    // 480 intervals of 60 s are 8 hours, time for the 0.5 m start to give way to the steady depth.
    route(*s, 480, 60.0);
    ASSERT_FALSE(zorva::err_rec.fatal);
    const double normal = manning_normal_depth(10.0, 5.0, 2.0, 0.03, 0.001);
    // Nodes near the source and the outlet are left out, since the ends may differ from uniform
    // flow.
    for (int j = 5; j <= 35; ++j) EXPECT_NEAR(s->chan_depth[j][1], normal, 0.01 * normal) << "node " << j;
    EXPECT_NEAR(s->qp[40][1], 10.0, 0.01 * 10.0);
}

// Two source links joining into the outlet link, each with a stream cell.
std::unique_ptr<zorva::model_state> junction_network() {
    // Links 1 and 2 name link 3 as downstream, and the outlet comes last, as network expects. Link
    // 3's bed starts at 10.45 m and link 1 ends half a spacing from each side above it, at 10.45 +
    // 50 * 0.002 = 10.55 m.
    auto s = network({link_shape{8, 50.0, 2.0, 1.0, 0.04, 0.002, 3}, link_shape{6, 50.0, 2.0, 1.0, 0.04, 0.002, 3},
                      link_shape{10, 50.0, 3.0, 1.5, 0.035, 0.001, 0}});
    s->nstream_cells = 3;
    s->max_stream_cell_nodes = 1;
    zorva::alloc_1d_int(3, s->stream_cell_nnodes);
    s->gst_link = zorva::alloc_2d_int(3, 1);
    s->gst_node = zorva::alloc_2d_int(3, 1);
    s->gst_gnum = zorva::alloc_2d_int(3, 1);
    for (auto* a : {&s->gst_pct, &s->gst_sac_weight, &s->gst_Vlat, &s->gst_qriv, &s->gst_qriv_vol})
        *a = zorva::alloc_2d_double(3, 1, false);
    // Plain arrays start at 0 and the model's at 1, hence c - 1. Stream cell 1, for example, is
    // grid cell 2 and feeds node 4 of link 1.
    const int link[] = {1, 2, 3}, node[] = {4, 3, 5}, cell[] = {2, 4, 5};
    for (int c = 1; c <= 3; ++c) {
        s->stream_cell_nnodes[c] = 1;
        s->gst_link[c][1] = link[c - 1];
        s->gst_node[c][1] = node[c - 1];
        s->gst_gnum[c][1] = cell[c - 1];
        s->gst_pct[c][1] = 1.0;
        // 5 cm on a 100 m2 cell is 5 m3, so the three cells offer 15 m3 to the channel.
        s->ov_depth[cell[c - 1]] = 0.05;
    }
    s->first_order_chan_q = 0.4;
    routing_testing::fill_depth(*s, 0.2);
    zorva::ex_section(*s, 2);
    return s;
}

TEST(ChannelRouting, JunctionNetworkBalancesToRoundOff) {
    auto s = junction_network();
    const double start = channel_volume(*s);
    double cells_start = 0.0;
    for (int c = 1; c <= s->ncells; ++c) cells_start += s->ov_depth[c] * 100.0;
    double moved = 0.0, outlet = 0.0;
    const double dt = 30.0;
    for (int i = 0; i < 120; ++i) {
        moved += zorva::lateral_inflow(*s, {dt});
        ASSERT_NE(zorva::ex_flow_route(*s, {dt}), -1);
        outlet += s->chan_outlet_volume_step;
    }
    double cells_end = 0.0;
    for (int c = 1; c <= s->ncells; ++c) cells_end += s->ov_depth[c] * 100.0;
    // Both source links receive 0.4 m3/s for 120 * 30 = 3600 s, 2880 m3 in all.
    const double sources = 2.0 * 0.4 * 120 * dt;
    EXPECT_GT(moved, 0.0);
    // The volume lateral_inflow reports must equal what the cells lost; the channel balance below
    // relies on it as an input.
    EXPECT_NEAR(cells_start - cells_end, moved, 1e-9 * moved);
    const double in = start + moved + sources;
    EXPECT_NEAR(in, channel_volume(*s) + outlet, 1e-10 * in);
}

TEST(ChannelRouting, ZeroIntervalRoutesNothingAndConsumesTheLateralInflow) {
    auto s = junction_network();
    const double before = s->area[4][1];
    // Inflow is planted by hand, without a lateral_inflow call, to show that the router clears it
    // even when no time passes.
    s->qlat[4][1] = 0.3;
    EXPECT_EQ(zorva::ex_flow_route(*s, {0.0}), 0);
    EXPECT_EQ(s->chan_outlet_volume_step, 0.0);
    EXPECT_EQ(s->qlat[4][1], 0.0);
    EXPECT_EQ(s->area[4][1], before);
}

TEST(ChannelRouting, HeadBoundaryHoldsTheOutletArea) {
    auto s = junction_network();
    s->head_bound = 1;
    const double held = s->area[10][3];
    route(*s, 20, 30.0);
    // Compared exactly: a held area may not drift even by rounding, while water still leaves
    // through the node.
    EXPECT_EQ(s->area[10][3], held);
    EXPECT_GT(s->qp[10][3], 0.0);
}

TEST(ChannelRouting, NegativeOutletSlopeStopsTheRun) {
    auto s = junction_network();
    // The last bed normally lies 0.05 m below its neighbour; here it stands 0.1 m above, and the
    // surface is lifted with it to keep 0.2 m of water.
    s->bel[10][3] = s->bel[9][3] + 0.1;
    s->yp[10][3] = s->bel[10][3] + 0.2;
    zorva::ex_section(*s, 2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(zorva::ex_flow_route(*s, {30.0}), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("The Outlet slope is negative."), std::string::npos);
    EXPECT_TRUE(zorva::err_rec.fatal);
    // The error record is global, so a flag left raised would reach the tests that follow.
    zorva::clear_error(zorva::err_rec);
}

}  // namespace
