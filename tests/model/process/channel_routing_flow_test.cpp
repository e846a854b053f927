// The explicit channel router driven through its entry points on hand-built
// networks: the normal depth of a long uniform reach, the water balance of a
// junction network fed by its stream cells, a weir link and a channel lake.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "channel_routing_support.h"
#include "model/core/elev_series.h"
#include "model/core/error_record.h"
#include "model/core/time_series.h"
#include "model/process/channel_routing.h"
#include "model/process/channel_section.h"
#include "model/run/channel_neighbours.h"

namespace {

using routing_testing::channel_volume;
using routing_testing::link_shape;
using routing_testing::network;

// Depth at which Manning's formula carries q in a trapezoid, by bisection.
double manning_normal_depth(double q, double b, double z, double n, double slope) {
    double lo = 0.0, hi = 20.0;
    for (int i = 0; i < 200; ++i) {
        const double y = 0.5 * (lo + hi);
        const double a = (b + z * y) * y;
        const double p = b + 2.0 * y * std::sqrt(1.0 + z * z);
        const double carried = a * std::pow(a / p, 2.0 / 3.0) * std::sqrt(slope) / n;
        (carried < q ? lo : hi) = y;
    }
    return 0.5 * (lo + hi);
}

// Volumes of a routed stretch of time, m3.
struct routed {
    double lateral = 0.0;  // moved from the cells into the channels
    double outlet = 0.0;   // left through the outlet
};

// Routes `steps` channel intervals of dt seconds, lateral inflow first as the channel step does.
routed route(zorva::model_state& s, int steps, double dt) {
    routed v;
    for (int i = 0; i < steps; ++i) {
        v.lateral += zorva::lateral_inflow(s, zorva::channel_route_args_for(s, dt));
        EXPECT_NE(zorva::ex_flow_route(s, zorva::channel_route_args_for(s, dt)), -1);
        v.outlet += s.channel.chan_outlet_volume_step;
        s.clock.now += dt / 86400.0;
    }
    return v;
}

TEST(ChannelRouting, LongUniformReachSettlesToTheNormalDepth) {
    auto s = network({link_shape{40, 100.0, 5.0, 2.0, 0.03, 0.001, 0}});
    s->channel.first_order_chan_q = 10.0;
    routing_testing::fill_depth(*s, 0.5);
    zorva::ex_section(*s, 2);
    route(*s, 480, 60.0);
    ASSERT_FALSE(zorva::err_rec.fatal);
    const double normal = manning_normal_depth(10.0, 5.0, 2.0, 0.03, 0.001);
    for (int j = 5; j <= 35; ++j) EXPECT_NEAR(s->channel.chan_depth[j][1], normal, 0.01 * normal) << "node " << j;
    EXPECT_NEAR(s->channel.qp[40][1], 10.0, 0.01 * 10.0);
}

// Two source links joining into the outlet link, each with a stream cell.
std::unique_ptr<zorva::model_state> junction_network() {
    auto s = network({link_shape{8, 50.0, 2.0, 1.0, 0.04, 0.002, 3}, link_shape{6, 50.0, 2.0, 1.0, 0.04, 0.002, 3},
                      link_shape{10, 50.0, 3.0, 1.5, 0.035, 0.001, 0}});
    s->channel.nstream_cells = 3;
    s->channel.max_stream_cell_nodes = 1;
    zorva::alloc_1d_int(3, s->channel.stream_cell_nnodes);
    s->channel.gst_link = zorva::alloc_2d_int(3, 1);
    s->channel.gst_node = zorva::alloc_2d_int(3, 1);
    s->channel.gst_gnum = zorva::alloc_2d_int(3, 1);
    for (auto* a : {&s->channel.gst_pct, &s->channel.gst_sac_weight, &s->channel.gst_Vlat, &s->channel.gst_qriv,
                    &s->channel.gst_qriv_vol})
        *a = zorva::alloc_2d_double(3, 1, false);
    const int link[] = {1, 2, 3}, node[] = {4, 3, 5}, cell[] = {2, 4, 5};
    for (int c = 1; c <= 3; ++c) {
        s->channel.stream_cell_nnodes[c] = 1;
        s->channel.gst_link[c][1] = link[c - 1];
        s->channel.gst_node[c][1] = node[c - 1];
        s->channel.gst_gnum[c][1] = cell[c - 1];
        s->channel.gst_pct[c][1] = 1.0;
        s->overland.ov_depth[cell[c - 1]] = 0.05;
    }
    s->channel.first_order_chan_q = 0.4;
    routing_testing::fill_depth(*s, 0.2);
    zorva::ex_section(*s, 2);
    return s;
}

TEST(ChannelRouting, JunctionNetworkBalancesToRoundOff) {
    auto s = junction_network();
    const double start = channel_volume(*s);
    double cells_start = 0.0;
    for (int c = 1; c <= s->grid.ncells; ++c) cells_start += s->overland.ov_depth[c] * 100.0;
    const double dt = 30.0;
    const auto [moved, outlet] = route(*s, 120, dt);
    double cells_end = 0.0;
    for (int c = 1; c <= s->grid.ncells; ++c) cells_end += s->overland.ov_depth[c] * 100.0;
    const double sources = 2.0 * 0.4 * 120 * dt;
    EXPECT_GT(moved, 0.0);
    EXPECT_NEAR(cells_start - cells_end, moved, 1e-9 * moved);
    const double in = start + moved + sources;
    EXPECT_NEAR(in, channel_volume(*s) + outlet, 1e-10 * in);
}

TEST(ChannelRouting, PointSourcesAndSinksAreBookedAsTheyMoveWater) {
    auto s = junction_network();
    zorva::time_series source, sink;
    source.times = {0.0, 10.0};
    source.values = {0.5, 0.5};
    sink.times = {0.0, 10.0};
    sink.values = {-0.2, -0.2};
    source.count = sink.count = 2;
    s->channel.stream_pointsource.assign_zero(static_cast<std::size_t>(s->channel.node_dim),
                                              static_cast<std::size_t>(s->channel.link_dim));
    s->channel.stream_pointsource[2][1] = &source;
    s->channel.stream_pointsource[5][3] = &sink;
    const double start = channel_volume(*s);
    const double dt = 30.0;
    const auto [moved, outlet] = route(*s, 60, dt);
    EXPECT_NEAR(s->channel.stream_point_source_volume_run, 0.5 * 60 * dt, 1e-9);
    EXPECT_NEAR(s->channel.stream_point_sink_volume_run, 0.2 * 60 * dt, 1e-9);
    const double in = start + moved + 2.0 * 0.4 * 60 * dt + s->channel.stream_point_source_volume_run;
    EXPECT_NEAR(in, channel_volume(*s) + outlet + s->channel.stream_point_sink_volume_run, 1e-10 * in);
}

TEST(ChannelRouting, ZeroIntervalRoutesNothingAndConsumesTheLateralInflow) {
    auto s = junction_network();
    const double before = s->channel.area[4][1];
    s->channel.qlat[4][1] = 0.3;
    EXPECT_EQ(zorva::ex_flow_route(*s, zorva::channel_route_args_for(*s, 0.0)), 0);
    EXPECT_EQ(s->channel.chan_outlet_volume_step, 0.0);
    EXPECT_EQ(s->channel.qlat[4][1], 0.0);
    EXPECT_EQ(s->channel.area[4][1], before);
}

TEST(ChannelRouting, HeadBoundaryHoldsTheOutletArea) {
    auto s = junction_network();
    s->run.options.head_bound = 1;
    const double held = s->channel.area[10][3];
    route(*s, 20, 30.0);
    EXPECT_EQ(s->channel.area[10][3], held);
    EXPECT_GT(s->channel.qp[10][3], 0.0);
}

TEST(ChannelRouting, NegativeOutletSlopeStopsTheRun) {
    auto s = junction_network();
    s->channel.bel[10][3] = s->channel.bel[9][3] + 0.1;
    s->channel.yp[10][3] = s->channel.bel[10][3] + 0.2;
    zorva::ex_section(*s, 2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(zorva::ex_flow_route(*s, zorva::channel_route_args_for(*s, 30.0)), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("The Outlet slope is negative."), std::string::npos);
    EXPECT_TRUE(zorva::err_rec.fatal);
    zorva::clear_error(zorva::err_rec);
}

}  // namespace

namespace {

// Channel link 1, structure link 2 holding one element, outlet link 3.
std::unique_ptr<zorva::model_state> structure_network(const zorva::structure_element& e) {
    auto s = network({link_shape{6, 50.0, 2.0, 1.0, 0.035, 0.002, 2}, link_shape{2, 50.0, 2.0, 1.0, 0.035, 0.001, 3},
                      link_shape{6, 50.0, 3.0, 1.0, 0.035, 0.001, 0}});
    s->channel.link_type[2] = s->channel.link_type_og[2] = 40;
    for (int j = 1; j <= 6; ++j) s->channel.bel[j][1] += 2.0;
    s->channel.structures.assign(2, e);
    s->channel.link_structs[2] = {1, 1, 1};
    s->channel.nstruct_elements = 1;
    routing_testing::fill_depth(*s, 0.2);
    zorva::ex_section(*s, 2);
    return s;
}

TEST(ChannelRouting, WeirPassesSteadyInflowAtItsFormulaHead) {
    zorva::structure_element weir;
    weir.type = zorva::structure_type::weir;
    weir.length = 5.0;
    weir.disch_coeff_forward = weir.disch_coeff_reverse = 0.6;
    auto s = structure_network(weir);
    s->channel.structures[1].upinvert = s->channel.bel[6][1] + 0.3;
    s->channel.first_order_chan_q = 1.0;
    route(*s, 180, 60.0);
    ASSERT_FALSE(zorva::err_rec.fatal);
    // Free flow Q = Cd (2/3) L sqrt(2g H^3 / 3), solved for H.
    const double head = std::cbrt(3.0 * std::pow(1.0 / (0.6 * (2.0 / 3.0) * 5.0), 2.0) / 19.62);
    EXPECT_NEAR(s->channel.yp[6][1] - s->channel.structures[1].upinvert, head, 0.005 * head);
    EXPECT_NEAR(s->channel.qp[1][2], 1.0, 0.005);
}

// A structure below a link that runs dry passes what reaches it and no more:
// a rating curve that gives flow at any level, and a culvert whose inlet lies
// below the link's bed.
TEST(ChannelRouting, StructureBelowADryLinkPassesOnlyItsWater) {
    zorva::elev_series& curve = zorva::new_elev_series();
    curve.name = "always";
    curve.xs = {-100.0, 100.0};
    curve.ys = {0.5, 0.5};
    curve.count = 2;
    zorva::structure_element rating;
    rating.type = zorva::structure_type::rating_curve;
    rating.elev_curve = &curve;
    zorva::structure_element culvert;
    culvert.type = zorva::structure_type::round_culvert;
    culvert.length = 10.0;
    culvert.slope = 0.01;
    culvert.width = 1.0;
    culvert.rough_coeff = 0.015;
    culvert.disch_coeff_forward = culvert.disch_coeff_reverse = 0.8;
    for (const zorva::structure_element& e : {rating, culvert}) {
        SCOPED_TRACE(static_cast<int>(e.type));
        auto s = structure_network(e);
        s->channel.structures[1].upinvert = s->channel.bel[6][1] - 1.0;
        s->channel.first_order_chan_q = 0.0;
        const double start = channel_volume(*s);
        const double dt = 60.0;
        testing::internal::CaptureStdout();
        const auto [moved, outlet] = route(*s, 60, dt);
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_FALSE(zorva::err_rec.fatal) << out;
        for (int j = 1; j <= 6; ++j) EXPECT_GE(s->channel.area[j][1], 0.0) << j;
        EXPECT_LT(s->channel.area[6][1], 1e-3);  // the structure emptied the link
        EXPECT_NEAR(start + moved, channel_volume(*s) + outlet, 1e-9 * start);
    }
    zorva::free_elev_series_list();
}

TEST(ChannelRouting, CulvertInletCoefficientDoesNotDependOnTheDatum) {
    double coefficient[2] = {0.0, 0.0};
    const double datum[2] = {5.0, -5.0};
    for (int i = 0; i < 2; ++i) {
        zorva::structure_element c;
        c.type = zorva::structure_type::round_culvert;
        c.length = 10.0;
        c.slope = 0.01;  // no outlet invert given: it follows from the slope
        c.upinvert = datum[i];
        c.width = 1.0;
        c.rough_coeff = 0.015;
        c.disch_coeff_forward = c.disch_coeff_reverse = 0.8;
        auto s = structure_network(c);
        ASSERT_EQ(zorva::chan_flows(*s, zorva::channel_neighbours_of(*s), s->channel.qp, 0.0), 0);
        coefficient[i] = s->channel.structures[1].culvert_coeff;
    }
    EXPECT_GT(coefficient[0], 0.0);
    EXPECT_NEAR(coefficient[1], coefficient[0], 1e-9);
}

TEST(ChannelRouting, OverbankInflowNeverTakesMoreThanTheCellHolds) {
    auto s = junction_network();
    s->channel.overbank_flow = 1;
    const int cell = s->channel.gst_gnum[1][1];  // link 1, node 4
    s->channel.bankfull_dep[4][1] = 0.1;
    s->channel.yp[4][1] = s->channel.bel[4][1] + 0.3;       // above its bank
    s->grid.elevation[cell] = s->channel.bel[4][1] + 0.8;  // ground above the channel's water
    s->overland.ov_depth[cell] = 0.01;
    for (int c : {s->channel.gst_gnum[2][1], s->channel.gst_gnum[3][1]}) s->overland.ov_depth[c] = 0.0;
    const double moved = zorva::lateral_inflow(*s, zorva::channel_route_args_for(*s, 60.0));
    EXPECT_EQ(s->overland.ov_depth[cell], 0.0);
    EXPECT_NEAR(moved, 0.01 * 100.0, 1e-12);
    EXPECT_NEAR(s->channel.qlat[4][1] * s->channel.link_dx[1] * 60.0, moved, 1e-12);
}

}  // namespace

namespace {

// Peak discharge `at` metres down a 50 m wide rectangular reach of slope 0.001
// with nodes `dx` apart, while the inflow rises from 10 to 100 m3/s over half
// an hour and falls back over the next; m3/s. The volume balance of the reach
// is checked on the way.
double flood_peak(double dx, double at) {
    const double length = 8000.0;
    const int nodes = static_cast<int>(length / dx);
    auto s = network({link_shape{nodes, dx, 50.0, 0.0, 0.035, 0.001, 0}});
    // The steady state of 10 m3/s: normal depth and discharge everywhere.
    const double depth = std::pow(10.0 / 50.0 * 0.035 / std::sqrt(0.001), 0.6);
    routing_testing::fill_depth(*s, depth);
    zorva::ex_section(*s, 2);
    for (int j = 1; j <= nodes; ++j) s->channel.qp[j][1] = 10.0;
    const double start = channel_volume(*s);
    const int probe = static_cast<int>(at / dx) + 1;
    const double dt = 60.0;
    double peak = 0.0, in = 0.0, out = 0.0;
    for (int i = 0; i < 150; ++i) {
        const double t = (i + 0.5) * dt / 1800.0;  // half hours
        s->channel.first_order_chan_q = t < 1.0 ? 10.0 + 90.0 * t : t < 2.0 ? 100.0 - 90.0 * (t - 1.0) : 10.0;
        EXPECT_NE(zorva::ex_flow_route(*s, zorva::channel_route_args_for(*s, dt)), -1);
        in += s->channel.first_order_chan_q * dt;
        out += s->channel.chan_outlet_volume_step;
        peak = std::max(peak, s->channel.qp[probe][1]);
    }
    EXPECT_NEAR(start + in, channel_volume(*s) + out, 1e-10 * (start + in)) << dx;
    return peak;
}

// The flood peak is a property of the reach, not of its node spacing: the
// sub-steps keep both the wave's Courant number and its diffusion number stable.
TEST(ChannelRouting, FloodPeakConvergesWithTheNodeSpacing) {
    const double fine = flood_peak(25.0, 7000.0);
    EXPECT_GT(fine, 20.0);
    EXPECT_LT(fine, 100.0);
    EXPECT_NEAR(flood_peak(50.0, 7000.0), fine, 0.025 * fine);
    EXPECT_NEAR(flood_peak(100.0, 7000.0), fine, 0.05 * fine);
}

}  // namespace
