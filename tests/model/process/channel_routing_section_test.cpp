// Cross-section geometry of the channel nodes in both directions, and the
// set-up checks of the network the routing relies on.
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "channel_routing_support.h"
#include "model/core/error_record.h"
#include "model/process/channel_routing.h"
#include "model/process/channel_section.h"
#include "model/process/channel_work.h"
#include "model/run/channel_neighbours.h"

namespace {

using routing_testing::link_shape;
using routing_testing::network;

struct trapezoid_case {
    double b, z, y;
};

// Area, top width and conveyance worked out by hand for a trapezoid of n 0.03.
void expect_hand_values(const zorva::model_state& s, const trapezoid_case& c) {
    const double area = (c.b + c.z * c.y) * c.y;
    const double perimeter = c.b + 2.0 * c.y * std::sqrt(1.0 + c.z * c.z);
    const double conveyance = area * std::pow(area / perimeter, 2.0 / 3.0) / 0.03;
    EXPECT_NEAR(s.channel.area[3][1], area, 1e-12 * area);
    EXPECT_NEAR(s.channel.topw[3][1], c.b + 2.0 * c.z * c.y, 1e-12);
    EXPECT_NEAR(s.channel.conv[3][1], conveyance, 1e-10 * conveyance);
}

TEST(ChannelSection, TrapezoidsRoundTripAndMatchHandValues) {
    const trapezoid_case cases[] = {{5.0, 2.0, 1.3}, {5.0, 0.0, 0.7}, {0.0, 1.5, 2.0}, {3.0, 1e-9, 0.4}};
    for (const trapezoid_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "b " << c.b << " z " << c.z << " y " << c.y);
        auto s = network({link_shape{4, 10.0, c.b, c.z, 0.03, 0.001, 0}});
        routing_testing::fill_depth(*s, c.y);
        zorva::ex_section(*s, 2);
        expect_hand_values(*s, c);
        routing_testing::fill_depth(*s, 0.0);
        zorva::ex_section(*s, 1);
        EXPECT_FALSE(zorva::err_rec.fatal);
        EXPECT_NEAR(s->channel.chan_depth[3][1], c.y, 1e-12);
        EXPECT_NEAR(s->channel.yp[3][1], s->channel.bel[3][1] + c.y, 1e-12);
        EXPECT_TRUE(std::isfinite(s->channel.conv[3][1]));
    }
}

TEST(ChannelSection, FixedPowersAgreeWithTheLibraryToTheLastPlaces) {
    // Spread over many magnitudes, then exact cubes and the ends of the normal range.
    for (double x = 1e-30; x < 1e30; x *= 1.0137) {
        ASSERT_NEAR(zorva::cube_root(x), std::cbrt(x), 1.5e-15 * std::cbrt(x)) << x;
        ASSERT_NEAR(zorva::two_thirds_power(x), std::cbrt(x * x), 1.5e-15 * std::cbrt(x * x)) << x;
    }
    for (const double x : {1.0, 8.0, 27.0, 0.125, 1000.0, DBL_MIN, DBL_MAX})
        EXPECT_NEAR(zorva::cube_root(x), std::cbrt(x), 1.5e-15 * std::cbrt(x)) << x;
    // Values outside the normal positive range keep the library's answers.
    const double inf = std::numeric_limits<double>::infinity();
    for (const double x : {0.0, -8.0, 4e-320, inf}) {
        EXPECT_EQ(zorva::cube_root(x), std::cbrt(x)) << x;
        EXPECT_EQ(zorva::two_thirds_power(x), std::cbrt(x) * std::cbrt(x)) << x;
    }
    EXPECT_TRUE(std::isnan(zorva::cube_root(std::nan(""))));
}

// The water that raising a small negative area to zero adds is booked.
TEST(ChannelSection, SmallNegativeAreaIsClippedAndLargerOneStops) {
    auto s = network({link_shape{3}});
    s->channel.area[2][1] = -0.00005;
    const double booked = s->channel.chan_cleanup_volume;
    zorva::ex_section(*s, 1);
    EXPECT_FALSE(zorva::err_rec.fatal);
    EXPECT_DOUBLE_EQ(s->channel.chan_cleanup_volume - booked, 0.00005 * s->channel.link_dx[1]);
    EXPECT_EQ(s->channel.area[2][1], 0.0);
    EXPECT_EQ(s->channel.chan_depth[2][1], 0.0);
    EXPECT_EQ(s->channel.conv[2][1], 0.0);

    s->channel.area[2][1] = -0.0001;
    testing::internal::CaptureStdout();
    zorva::ex_section(*s, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(zorva::err_rec.fatal);
    EXPECT_NE(out.find("program stopped for negative area, node 2, link 1"), std::string::npos) << out;
    zorva::clear_error(zorva::err_rec);
}

// One break-point link of three nodes on a table of three rows 0.5 m apart.
std::unique_ptr<zorva::model_state> table_link() {
    auto s = network({link_shape{3}});
    s->channel.link_type[1] = 20;
    s->channel.nxsec_tables = 1;
    for (auto* a : {&s->channel.xarea, &s->channel.xtw, &s->channel.xk}) *a = zorva::alloc_2d_double(3, 1, false);
    zorva::alloc_1d_int(1, s->channel.table_npts);
    zorva::alloc_1d_double(1, s->channel.table_dy);
    s->channel.table_npts[1] = 3;
    s->channel.table_dy[1] = 0.5;
    const double area[] = {1.0, 3.0, 6.0}, width[] = {2.0, 4.0, 6.0}, conv[] = {5.0, 15.0, 30.0};
    for (int i = 1; i <= 3; ++i) {
        s->channel.xarea[i][1] = area[i - 1];
        s->channel.xtw[i][1] = width[i - 1];
        s->channel.xk[i][1] = conv[i - 1];
    }
    for (int j = 1; j <= 3; ++j) s->channel.table_num[j][1] = 1;
    return s;
}

TEST(ChannelSection, BreakPointTableInterpolatesBothWays) {
    auto s = table_link();
    struct {
        double area, depth, conveyance;
        bool beyond;
    } const cases[] = {
        {3.0, 1.0, 15.0, false},                                      // a row's area: that row's depth exactly
        {4.5, 1.25, 22.5, false},                                     // halfway between rows 2 and 3
        {7.5, 1.75, 37.5, true},                                      // beyond the last row
        {0.5, 0.5 * std::pow(0.5, 0.6), 5.0 * std::pow(0.5 * std::pow(0.5, 0.6), 5.0 / 3.0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.area);
        s->channel.xsec_table_exceeded = 0;
        s->channel.area[2][1] = c.area;
        zorva::ex_section(*s, 1);
        EXPECT_NEAR(s->channel.chan_depth[2][1], c.depth, 1e-12);
        EXPECT_NEAR(s->channel.conv[2][1], c.conveyance, 1e-12);
        EXPECT_EQ(s->channel.xsec_table_exceeded, c.beyond ? 1 : 0);
    }
    for (double y : {0.25, 0.8, 1.5, 2.2}) {
        SCOPED_TRACE(testing::Message() << "depth " << y);
        s->channel.yp[2][1] = s->channel.bel[2][1] + y;
        zorva::ex_section(*s, 2);
        zorva::ex_section(*s, 1);
        EXPECT_NEAR(s->channel.chan_depth[2][1], y, 1e-12);
    }
    EXPECT_EQ(s->channel.xsec_table_exceeded, 1);
    EXPECT_FALSE(zorva::err_rec.fatal);
}

TEST(ChannelSection, MissingTableStopsTheRun) {
    auto s = table_link();
    s->channel.table_num[2][1] = 2;
    s->channel.area[2][1] = 1.0;
    testing::internal::CaptureStderr();
    zorva::ex_section(*s, 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(zorva::err_rec.fatal);
    EXPECT_NE(err.find("Request for table beyond max. table number."), std::string::npos);
    zorva::clear_error(zorva::err_rec);
}

TEST(ChannelSection, SetUpRefusesWhatTheRoutingCannotUse) {
    struct {
        const char* what;
        void (*spoil)(zorva::model_state&);
        const char* message;
    } const cases[] = {
        {"outlet of one node", [](zorva::model_state& s) { s.channel.nx1[1] = 1; }, "needs two nodes at least"},
        {"flat slot", [](zorva::model_state& s) { s.channel.bottom[2][1] = s.channel.sslope[2][1] = 0.0; },
         "one must be positive"},
        {"one-row table",
         [](zorva::model_state& s) {
             s.channel.link_type[1] = 20;
             s.channel.table_npts[1] = 1;
         },
         "two rows at least"},
        {"shrinking table",
         [](zorva::model_state& s) {
             s.channel.link_type[1] = 20;
             s.channel.xarea[3][1] = 2.0;
         },
         "does not grow in area at row 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = table_link();
        s->channel.link_type[1] = 1;
        EXPECT_TRUE(zorva::check_routing_network(*s));
        c.spoil(*s);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(zorva::check_routing_network(*s));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(zorva::err_rec.fatal);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        zorva::clear_error(zorva::err_rec);
    }
}

// The router works the node geometry out from constants kept for the run, and
// the conveyances of an accepted sub-step only when they are next needed (by
// a second pass, which this network takes, or at the interval's end); it
// must agree to the bit with the geometry worked out afresh from the areas.
TEST(ChannelSection, RouterGeometryEqualsTheSectionsOfItsAreas) {
    auto s = network({link_shape{6, 50.0, 2.0, 1.0, 0.04, 0.002, 3}, link_shape{5, 70.0, 2.5, 0.0, 0.03, 0.003, 3},
                      link_shape{9, 60.0, 3.0, 1.5, 0.035, 0.0015, 0}});
    s->channel.first_order_chan_q = 2.0;
    routing_testing::fill_depth(*s, 0.1);
    zorva::ex_section(*s, 2);
    const zorva::channel_work& w = zorva::route_work();
    const long long second_passes = w.passes - w.substeps;
    for (int i = 0; i < 20; ++i) ASSERT_NE(zorva::ex_flow_route(*s, zorva::channel_route_args_for(*s, 60.0)), -1);
    EXPECT_GT(w.passes - w.substeps, second_passes);
    std::vector<double> routed;
    for (int l = 1; l <= s->channel.nlinks; ++l)
        for (int j = 1; j <= s->channel.nx1[l]; ++j) {
            ASSERT_GT(s->channel.chan_depth[j][l], 0.1) << "node " << j << " link " << l;
            routed.insert(routed.end(), {s->channel.chan_depth[j][l], s->channel.conv[j][l], s->channel.yp[j][l]});
            s->channel.chan_depth[j][l] = s->channel.conv[j][l] = s->channel.yp[j][l] = -1.0;
        }
    zorva::ex_section(*s, 1);
    std::size_t i = 0;
    for (int l = 1; l <= s->channel.nlinks; ++l)
        for (int j = 1; j <= s->channel.nx1[l]; ++j, i += 3) {
            EXPECT_EQ(s->channel.chan_depth[j][l], routed[i]) << "node " << j << " link " << l;
            EXPECT_EQ(s->channel.conv[j][l], routed[i + 1]) << "node " << j << " link " << l;
            EXPECT_EQ(s->channel.yp[j][l], routed[i + 2]) << "node " << j << " link " << l;
        }
}

// Raising the slightly negative areas of an accepted sub-step to zero adds
// water: the router hands it over with the sub-step's volumes and the run
// books it, on trapezoid and break-point links alike.
TEST(ChannelSection, AcceptedAreasRaisedToZeroBookTheWaterAdded) {
    auto s = network({link_shape{4, 50.0, 2.0, 1.0, 0.035, 0.002, 2}, link_shape{4, 40.0, 2.0, 1.0, 0.035, 0.002, 0}});
    routing_testing::fill_depth(*s, 0.2);
    zorva::ex_section(*s, 2);
    // The first call sizes the work storage and plans the nodes.
    ASSERT_NE(zorva::ex_flow_route(*s, zorva::channel_route_args_for(*s, 0.0)), -1);
    zorva::channel_flags flags;
    const zorva::channel_view v = zorva::channel_view_of(*s, flags);
    zorva::channel_work& w = zorva::route_work();
    s->channel.area[2][1] = -4e-9;
    s->channel.area[3][2] = -6e-9;
    ASSERT_TRUE(zorva::accept_sections(v, w, v.area));
    EXPECT_EQ(s->channel.area[2][1], 0.0);
    EXPECT_EQ(s->channel.area[3][2], 0.0);
    const double added = 4e-9 * 50.0 + 6e-9 * 40.0;
    EXPECT_NEAR(w.volumes.clip, added, 1e-20);
    const double booked = s->channel.chan_cleanup_volume;
    v.hooks.book_substep(v.hooks.context, w.volumes);
    EXPECT_NEAR(s->channel.chan_cleanup_volume - booked, added, 1e-20);
}

}  // namespace
