// The channel sediment step through its entry point on a small network of
// erodible links: the outlet's sand against hand values, the balance of sand
// and wash load per class over many steps, the behaviour at shallow, dry and
// non-erodible nodes, and the sediment that reaches a lake or a structure.
#include <gtest/gtest.h>

#include <cmath>

#include "model/core/books.h"
#include "model/core/error_record.h"
#include "model/transport/chan_sediment_kernels.h"
#include "tests/transport/chan_sediment_fixture.h"

namespace {

using namespace chan_sediment_testing;

constexpr double dt = 60.0;

class ChanSedimentTransport : public ::testing::Test {
protected:
    void SetUp() override { zorva::clear_error(zorva::err_rec); }
    void TearDown() override { zorva::clear_error(zorva::err_rec); }
};

TEST_F(ChanSedimentTransport, OutletSandAtTheCapacityAndBooked) {
    auto s = network(1, 3);
    step(*s, dt);
    ASSERT_FALSE(zorva::err_rec.fatal);
    // Depth 0.5 m in a 4 m trapezoid of side slope 1.5, 2 m3/s, bed slope
    // 0.002, threshold 0.2 mm: Yang's rate by hand. With no classified sand
    // at the outlet it all leaves as unclassified bed sand.
    const double qs = 0.0016461611391999007;
    zorva::transport_state& t = s->transport;
    EXPECT_EQ(t.outlet_sand_rate[1], 0.0);
    EXPECT_NEAR(t.outlet_sand_rate[2], qs, 1e-12);
    zorva::book_chan_sediment_outlet(*s, dt);
    EXPECT_NEAR(s->transport.outlet_sand_volume, qs * dt, 1e-12);
    EXPECT_NEAR(t.chan_sand_unclassified_out_run, qs * dt, 1e-12);
    // Every node carries the same: the first loses it, the others pass it on.
    EXPECT_NEAR(s->transport.ch_sand_vol[1][1][0], full_layer - qs * dt, 1e-10);
    EXPECT_NEAR(s->transport.ch_sand_vol[3][1][0], full_layer, 1e-10);
    // The first node's bed fell by the volume taken away.
    const double lowered = qs * dt / (cell * (1.0 - porosity) * bottom);
    EXPECT_NEAR(t.new_bel[1][1], s->channel.bel[1][1] - lowered, 1e-12);
    EXPECT_NEAR(t.new_bel[3][1], s->channel.bel[3][1], 1e-12);
}

TEST_F(ChanSedimentTransport, OutletRatesOfAnEarlierStepNeverRemain) {
    auto s = network(1, 3);
    zorva::transport_state& t = s->transport;
    for (int c = 0; c <= 2; ++c) t.outlet_sand_rate[c] = t.outlet_wash_rate[c] = 5.0;
    s->channel.yp[3][1] = s->channel.bel[3][1];  // a dry outlet moves nothing
    step(*s, dt);
    for (int c = 0; c <= 2; ++c) {
        EXPECT_EQ(t.outlet_sand_rate[c], 0.0) << c;
        EXPECT_EQ(t.outlet_wash_rate[c], 0.0) << c;
    }
}

TEST_F(ChanSedimentTransport, LateralSedimentAtShallowAndDryNodesIsKept) {
    auto s = network(1, 3);
    zorva::transport_state& t = s->transport;
    s->channel.yp[2][1] = s->channel.bel[2][1] + 5e-6;  // shallower than any source that moves sand
    s->channel.yp[1][1] = s->channel.bel[1][1];         // dry
    for (int n = 1; n <= 2; ++n) {
        t.qlat_sed[n][1][sand] = 3.0;
        t.qlat_sed[n][1][silt] = 2.0;
        t.qlat_sed[n][1][clay] = 1.0;
        s->transport.ch_wash_vol[n][1][1] = 0.5;  // silt held before the step
    }
    step(*s, dt);
    // Node 2 is shallow but wet: its sand reaches the bed, its wash load the water.
    EXPECT_DOUBLE_EQ(s->transport.ch_sand_vol[2][1][1], 3.0);
    EXPECT_DOUBLE_EQ(s->transport.ch_sand_vol[2][1][0], full_layer + 3.0);
    EXPECT_DOUBLE_EQ(s->transport.ch_wash_vol[2][1][0], 3.5);
    EXPECT_GT(t.new_bel[2][1], s->channel.bel[2][1]);
    // Node 1 is dry: the sand and all the wash load go into its bed.
    EXPECT_DOUBLE_EQ(s->transport.ch_sand_vol[1][1][1], 3.0);
    EXPECT_DOUBLE_EQ(s->transport.ch_sand_vol[1][1][0], full_layer + 3.0 + 3.5);
    EXPECT_DOUBLE_EQ(s->transport.ch_wash_vol[1][1][0], 0.0);
    EXPECT_DOUBLE_EQ(t.chan_sed_to_bed_run[silt], 2.5);
    EXPECT_DOUBLE_EQ(t.chan_sed_to_bed_run[clay], 1.0);
    for (int k = 1; k <= 3; ++k) EXPECT_DOUBLE_EQ(t.chan_sed_in_run[k], 2.0 * t.qlat_sed[1][1][k]) << k;
}

TEST_F(ChanSedimentTransport, NonErodibleSourceAndOutletLinks) {
    // Link 1 erodible drains into a plain trapezoid outlet link 2.
    auto s = network(2, 3);
    zorva::transport_state& t = s->transport;
    s->channel.link_type[2] = s->channel.link_type_og[2] = 1;
    s->transport.ch_sand_vol[1][2][0] = 7.0;
    s->transport.ch_wash_vol[1][2][1] = 4.0;
    s->transport.ch_wash_vol[3][2][1] = 2.0;  // silt at the outlet node
    s->channel.qp[3][1] = -2.0;             // reverse flow at link 1's last node: the source is node 1 of link 2
    step(*s, dt);
    ASSERT_FALSE(zorva::err_rec.fatal);
    // Nothing comes out of the node of the non-erodible link.
    EXPECT_DOUBLE_EQ(s->transport.ch_sand_vol[1][2][0], 7.0);
    EXPECT_DOUBLE_EQ(s->transport.ch_wash_vol[1][2][1], 4.0);
    EXPECT_TRUE(std::isfinite(s->transport.ch_sand_vol[3][1][0]));
    // The outlet's wash load leaves with f = q dt / (dx A), A = 2.375 m2 of the routed trapezoid.
    const double f = 2.0 * dt / (cell * 2.375);
    EXPECT_NEAR(t.outlet_wash_rate[1], 2.0 * f / dt, 1e-12);
    EXPECT_NEAR(s->transport.ch_wash_vol[3][2][1], 2.0 * (1.0 - f), 1e-12);
}

TEST_F(ChanSedimentTransport, SandAndWashCloseByClassOverManySteps) {
    auto s = network(2, 4);
    zorva::transport_state& t = s->transport;
    const double bed0 = total(*s, s->transport.ch_sand_vol, 0);
    for (int call = 1; call <= 200; ++call) {
        // Hydraulics that change from step to step: flood waves, a node that
        // dries, reverse flow, deep water with classified sand moving in proportion.
        for (int l = 1; l <= 2; ++l)
            for (int n = 1; n <= 4; ++n) {
                const double phase = 0.37 * call + 1.3 * n + 0.7 * l;
                const double depth = 0.6 + 0.5 * std::sin(phase);
                s->channel.yp[n][l] = s->channel.bel[n][l] + (depth > 0.15 ? depth : (call % 3 == 0 ? 0.0 : 5e-5));
                s->channel.qp[n][l] = (call % 7 == 0 && n == 4 && l == 1 ? -1.0 : 1.0) * (1.0 + 4.0 * depth * depth);
                t.qlat_sed[n][l][sand] = 0.02 * (1.0 + std::cos(phase));
                t.qlat_sed[n][l][silt] = 0.05 * (1.0 + std::sin(2.0 * phase));
                t.qlat_sed[n][l][clay] = 0.01 * n;
            }
        step(*s, dt);
        ASSERT_FALSE(zorva::err_rec.fatal) << call;
        zorva::book_chan_sediment_outlet(*s, dt);
    }
    const double tol = 1e-9;
    // Sand class: what came in, less what left, is in the nodes' class entries.
    EXPECT_GT(t.chan_sed_out_run[sand], 0.0);
    EXPECT_NEAR(t.chan_sed_in_run[sand] - t.chan_sed_out_run[sand], total(*s, s->transport.ch_sand_vol, 1), tol);
    // Wash classes: in = out + into the bed + in suspension.
    for (int k : {silt, clay}) {
        const int c = k == silt ? 1 : 2;
        EXPECT_GT(t.chan_sed_out_run[k], 0.0) << k;
        EXPECT_GT(t.chan_sed_to_bed_run[k], 0.0) << k;
        EXPECT_NEAR(t.chan_sed_in_run[k] - t.chan_sed_out_run[k] - t.chan_sed_to_bed_run[k],
                    total(*s, s->transport.ch_wash_vol, c), tol)
            << k;
        EXPECT_NEAR(total(*s, s->transport.ch_wash_vol, 0),
                    total(*s, s->transport.ch_wash_vol, 1) + total(*s, s->transport.ch_wash_vol, 2), tol);
    }
    // Unclassified bed sand: the first filling and the settled wash load,
    // less what left at the outlet.
    const double unclassified = total(*s, s->transport.ch_sand_vol, 0) - total(*s, s->transport.ch_sand_vol, 1);
    EXPECT_GT(t.chan_sand_unclassified_out_run, 0.0);
    EXPECT_NEAR(bed0 + t.chan_sed_to_bed_run[silt] + t.chan_sed_to_bed_run[clay] - t.chan_sand_unclassified_out_run,
                unclassified, tol);
    // The outlet volumes the channel step books are the same sediment.
    EXPECT_NEAR(s->transport.outlet_sand_volume, t.chan_sed_out_run[sand] + t.chan_sand_unclassified_out_run, tol);
    EXPECT_NEAR(s->transport.outlet_wash_volume, t.chan_sed_out_run[silt] + t.chan_sed_out_run[clay], tol);
    // Every node's bed stands where its sand puts it.
    for (int l = 1; l <= 2; ++l)
        for (int n = 1; n <= 4; ++n)
            EXPECT_DOUBLE_EQ(t.new_bel[n][l],
                             zorva::chan_sed::bed_elevation(s->transport.ch_sand_vol[n][l][0], s->channel.bel[n][l],
                                                            bottom, side, max_eros, cell, porosity));
}

// Link 1 drains into link 2, a lake link whose lake stands at `level`.
void make_lake_below(zorva::model_state& s, double level) {
    s.channel.lakes_on = 1;
    s.channel.link_type[2] = s.channel.link_type_og[2] = 4;
    s.channel.link_lake[2] = 1;
    s.channel.lake_elev.assign_zero(1);
    s.channel.lake_elev[1] = level;
    for (int n = 1; n <= s.channel.nx1[2]; ++n) s.transport.ch_sand_vol[n][2][0] = 0.0;
}

// Sand of every node of the erodible links.
double erodible_sand(const zorva::model_state& s) {
    double v = 0.0;
    for (int l = 1; l <= s.channel.nlinks; ++l)
        if (s.channel.link_type_og[l] == 30)
            for (int n = 1; n <= s.channel.nx1_og[l]; ++n) v += s.transport.ch_sand_vol[n][l][0];
    return v;
}

TEST_F(ChanSedimentTransport, SedimentThatReachesALakeSettlesThereAndIsBooked) {
    auto s = network(2, 3);
    zorva::transport_state& t = s->transport;
    // The lake stands 0.25 m below link 1's last water surface.
    make_lake_below(*s, s->channel.yp[3][1] - 0.25);
    s->transport.ch_wash_vol[3][1][1] = 2.0;  // silt at link 1's last node
    const double bed0 = erodible_sand(*s);
    step(*s, dt);
    ASSERT_FALSE(zorva::err_rec.fatal);
    // Nothing stays at the lake link's node: the sand and wash load settle in the lake.
    EXPECT_EQ(s->transport.ch_sand_vol[1][2][0], 0.0);
    EXPECT_EQ(s->transport.ch_wash_vol[1][2][1], 0.0);
    // The last node carries its capacity into the lake, on the slope of the
    // water surface down to the lake's level (0.25 m over 100 m).
    const double area = bottom * 0.5 + side * 0.25, perimeter = bottom + std::sqrt(1.0 + side * side);
    const double qs = zorva::chan_sed::yang_sand_rate(zorva::chan_sed::threshold_fall(0.2, 1.0e-6), 1.0e-6,
                                                      2.0 / area, area / perimeter, 0.25 / cell, 2.0);
    ASSERT_GT(qs, 0.0);
    EXPECT_NEAR(s->transport.lake_sand_volume, qs * dt, 1e-12);
    EXPECT_NEAR(t.chan_sand_unclassified_to_lake_run, qs * dt, 1e-12);
    EXPECT_NEAR(bed0, erodible_sand(*s) + s->transport.lake_sand_volume, 1e-10);
    const double f = 2.0 * dt / (cell * area);
    EXPECT_NEAR(s->transport.lake_wash_volume, 2.0 * f, 1e-12);
    EXPECT_NEAR(t.chan_sed_to_lake_run[silt], 2.0 * f, 1e-12);
    EXPECT_NEAR(s->transport.ch_wash_vol[3][1][1] + s->transport.lake_wash_volume, 2.0, 1e-12);
}

TEST_F(ChanSedimentTransport, StructuresPassSedimentOnAndLakesTakeTheNodesTheyCover) {
    {
        // Link 1 -> structure link 2 -> link 3: what link 1's last node
        // passes on reaches node 1 of link 3.
        auto s = network(3, 3);
        s->channel.link_type[2] = s->channel.link_type_og[2] = 40;
        for (int n = 1; n <= 3; ++n) s->transport.ch_sand_vol[n][2][0] = 0.0;
        s->transport.ch_wash_vol[3][1][1] = 2.0;
        const double bed0 = erodible_sand(*s);
        step(*s, dt);
        zorva::book_chan_sediment_outlet(*s, dt);
        ASSERT_FALSE(zorva::err_rec.fatal);
        EXPECT_EQ(s->transport.ch_sand_vol[1][2][0], 0.0);
        EXPECT_EQ(s->transport.ch_wash_vol[1][2][1], 0.0);
        EXPECT_GT(s->transport.ch_wash_vol[1][3][1], 0.0);
        EXPECT_NEAR(bed0, erodible_sand(*s) + s->transport.outlet_sand_volume, 1e-10);
        EXPECT_NEAR(2.0, total(*s, s->transport.ch_wash_vol, 1) + s->transport.outlet_wash_volume, 1e-12);
    }
    {
        // A lake has taken link 1's last node: its wash load and what its
        // cell hands it settle in the lake; its bed sand stays where it is.
        auto s = network(2, 3);
        make_lake_below(*s, s->channel.yp[3][1]);
        s->channel.nx1[1] = 2;
        s->transport.ch_wash_vol[3][1][1] = 2.0;
        s->transport.ch_wash_vol[3][1][0] = 2.0;
        s->transport.qlat_sed[3][1][clay] = 0.5;
        s->transport.qlat_sed[3][1][sand] = 0.25;
        step(*s, dt);
        ASSERT_FALSE(zorva::err_rec.fatal);
        EXPECT_EQ(s->transport.ch_wash_vol[3][1][0], 0.0);
        EXPECT_EQ(s->transport.ch_wash_vol[3][1][1], 0.0);
        EXPECT_DOUBLE_EQ(s->transport.lake_wash_volume, 2.5);
        EXPECT_DOUBLE_EQ(s->transport.chan_sed_in_run[clay], 0.5);
        EXPECT_EQ(s->transport.ch_sand_vol[3][1][0], full_layer);
    }
}

TEST_F(ChanSedimentTransport, FaultsStopTheRun) {
    {
        auto s = network(1, 3);
        s->transport.ch_wash_vol[2][1][0] = std::nan("");
        const double before = s->transport.ch_sand_vol[1][1][0];
        testing::internal::CaptureStdout();
        step(*s, dt);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("entry point wash_vol=NaN at node 2 link 1"),
                  std::string::npos);
        EXPECT_TRUE(zorva::err_rec.fatal);
        EXPECT_EQ(s->transport.ch_sand_vol[1][1][0], before);
    }
    zorva::clear_error(zorva::err_rec);
    {
        // Less sand at the outlet than its classes hold, and a capacity above it.
        auto s = network(1, 3);
        s->transport.ch_sand_vol[3][1][0] = 0.001;
        s->transport.ch_sand_vol[3][1][1] = 0.002;
        s->channel.yp[2][1] = s->channel.bel[2][1];  // nothing comes from upstream
        testing::internal::CaptureStdout();
        step(*s, dt);
        EXPECT_NE(testing::internal::GetCapturedStdout().find(
                      "Error: total volume of sand-size particles in channel is less than volume of sand-size "
                      "particles entering into channel at node 3 link 1 itime 0 (size class 1)"),
                  std::string::npos);
        EXPECT_TRUE(zorva::err_rec.fatal);
    }
}

TEST_F(ChanSedimentTransport, SeveralSandClassesLeaveTheOutletWhole) {
    // Two sand classes (the fixture's sand and its silt taken as a finer sand)
    // at an outlet whose sand, summed in another order, lies one rounding
    // step below the sum of its classes: the classes leave whole and the run
    // goes on.
    auto s = network(1, 3);
    zorva::transport_state& t = s->transport;
    t.nsand_classes = 2;
    t.nwash_classes = 1;
    t.sediments.class_order[1] = clay;
    t.sediments.class_order[2] = sand;
    t.sediments.class_order[3] = silt;
    t.ch_sand_vol = zorva::alloc_3d_double(s->channel.node_dim, s->channel.link_dim, 2);
    t.ch_wash_vol = zorva::alloc_3d_double(s->channel.node_dim, s->channel.link_dim, 1);
    t.outlet_sand_rate.assign_zero(3);
    const double coarse = 0.1, fine = 0.2;
    t.ch_sand_vol[3][1][1] = coarse;
    t.ch_sand_vol[3][1][2] = fine;
    t.ch_sand_vol[3][1][0] = std::nextafter(coarse + fine, 0.0);
    s->channel.yp[2][1] = s->channel.bel[2][1];  // nothing comes from upstream
    s->channel.qp[3][1] = 60.0;          // a capacity above all the outlet holds
    step(*s, dt);
    ASSERT_FALSE(zorva::err_rec.fatal);
    EXPECT_DOUBLE_EQ(t.outlet_sand_rate[1] * dt, coarse);
    EXPECT_DOUBLE_EQ(t.outlet_sand_rate[2] * dt, fine);
    EXPECT_EQ(t.outlet_sand_rate[3], 0.0);
    EXPECT_EQ(t.ch_sand_vol[3][1][0], 0.0);
    EXPECT_DOUBLE_EQ(t.chan_sed_out_run[sand], coarse);
    EXPECT_DOUBLE_EQ(t.chan_sed_out_run[silt], fine);
}

}  // namespace
