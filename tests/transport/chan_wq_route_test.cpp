// The channel water-quality routing: a conservative pulse carried down a
// prismatic channel, reverse flow, dry nodes, lakes and structures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/transport/chan_wq_fixture.h"

namespace {

using chan_wq_testing::channel_net;

constexpr int routed = 1;
constexpr int lake = 4;

// Position of the centre of mass along two links in series (m from the top).
double centroid(channel_net& c) {
    double m = 0.0, mx = 0.0;
    for (int j = 1; j <= c.nlinks; ++j) {
        for (int i = 1; i <= c.nodes; ++i) {
            const double x = ((j - 1) * c.nodes + i - 0.5) * c.dx[1];
            m += c.mass(i, j);
            mx += c.mass(i, j) * x;
        }
    }
    return mx / m;
}

TEST(ChanWqRoute, PulseTravelsWithTheWaterAndKeepsItsMass) {
    // Two links of 50 nodes 10 m apart; 1 m3/s through 2 m2: 0.5 m/s.
    channel_net c({routed, routed}, {2, 0}, 50, 10.0);
    const double D = 60.0, A = 2.0, Q = 1.0;
    c.steady(A, Q, D);
    for (int j = 1; j <= 2; ++j)
        for (int i = 1; i <= 50; ++i) c.disp(i, j) = 0.5;
    for (int i = 4; i <= 8; ++i) c.put(i, 1, 100.0);
    const double start_mass = c.node_mass();
    const double start_x = centroid(c);
    const double L = 400.0;  // the centroid should need L A / Q = 800 s
    double t = 0.0;
    double arrival = -1.0;
    while (t < 2000.0 && arrival < 0.0) {
        const double before = centroid(c);
        const auto stats = c.route(D);
        EXPECT_GT(stats.substeps, 1);  // a node passes three times its volume per interval
        t += D;
        const double after = centroid(c);
        if (after - start_x >= L) arrival = t - D + D * (start_x + L - before) / (after - before);
    }
    ASSERT_GT(arrival, 0.0);
    EXPECT_NEAR(arrival, L * A / Q, 0.1 * L * A / Q);
    EXPECT_NEAR(c.node_mass(), start_mass, 0.01 * start_mass);
    for (int j = 1; j <= 2; ++j)
        for (int i = 1; i <= 50; ++i) EXPECT_GE(c.mass(i, j), 0.0);
}

TEST(ChanWqRoute, SubStepFollowsTheLargestFlowEitherWay) {
    // Each node passes on three times its volume over the interval: six sub-steps keep every
    // share at one half, downstream or upstream alike.
    for (const double q : {1.0, -1.0}) {
        channel_net c({routed}, {0}, 10, 10.0);
        c.steady(2.0, 3.0 * 20.0 / 60.0 * q, 60.0);
        for (int i = 1; i <= 10; ++i) c.put(i, 1, i == 5 ? 50.0 : 0.0);
        const double before = c.node_mass();
        const auto stats = c.route(60.0);
        EXPECT_EQ(stats.substeps, 6) << "flow " << q;
        EXPECT_NEAR(c.node_mass(), before, 1e-9 * before) << "flow " << q;
        for (int i = 1; i <= 10; ++i) EXPECT_GE(c.mass(i, 1), 0.0) << "node " << i << " flow " << q;
    }
}

TEST(ChanWqRoute, QuietIntervalIsOneSubStep) {
    channel_net c({routed}, {0}, 5, 10.0);
    c.steady(2.0, 0.1, 60.0);  // 6 m3 of a 20 m3 node
    c.put(2, 1, 10.0);
    EXPECT_EQ(c.route(60.0).substeps, 1);
}

TEST(ChanWqRoute, NodeWithoutWaterKeepsItsMass) {
    channel_net c({routed}, {0}, 3, 10.0);
    c.steady(2.0, 0.0, 60.0);
    c.area.at(2, 1) = c.area_old.at(2, 1) = 0.0;
    c.mass(2, 1) = 7.0;
    c.conc(2, 1) = 0.0;
    c.route(60.0);
    EXPECT_DOUBLE_EQ(c.mass(2, 1), 7.0);
    EXPECT_DOUBLE_EQ(c.conc(2, 1), 0.0);
    EXPECT_TRUE(std::isfinite(c.conc(2, 1)));
}

TEST(ChanWqRoute, CopyBackKeepsTheMassOfADryNodeAndDropsANegativeOne) {
    struct node_case {
        double mass, conc, area, kept_mass, kept_conc;
    } cases[] = {
        {5.0, 2.5, 2.0, 5.0, 2.5},    // wet: as routed
        {5.0, 2.5, 0.0, 5.0, 0.0},    // dry: the mass waits for water
        {5.0, 2.5, -1.0, 5.0, 0.0},   // negative area likewise
        {-1.0, -0.5, 2.0, 0.0, 0.0},  // negative mass dropped
    };
    for (const auto& n : cases) {
        double m = n.mass, c = n.conc;
        zorva::chan_wq::settle_node(m, c, n.area);
        EXPECT_DOUBLE_EQ(m, n.kept_mass) << "area " << n.area;
        EXPECT_DOUBLE_EQ(c, n.kept_conc) << "area " << n.area;
    }
}

// Link 1 flows into the lake of links 2 and 3, which drains into link 4.
channel_net lake_network() {
    channel_net c({routed, lake, lake, routed}, {2, 3, 4, 0}, 4, 10.0, 1);
    c.lake_of[2] = c.lake_of[3] = 1;
    return c;
}

TEST(ChanWqRoute, LakeTakesAndGivesMassWithoutLosingAny) {
    channel_net c = lake_network();
    c.steady(2.0, 0.2, 60.0);
    c.lake_volume[1] = c.lake_volume_old[1] = 1000.0;
    c.lake_mass[1] = 5000.0;
    c.lake_conc[1] = 5.0;
    for (int i = 1; i <= 4; ++i) c.put(i, 1, 20.0);
    const double before = c.node_mass() + c.lake_mass[1];
    c.route(60.0);
    EXPECT_GT(c.lake_in_total, 0.0);
    EXPECT_GT(c.lake_out_total, 0.0);
    EXPECT_GT(c.mass(1, 4), 0.0);  // the lake's water reaches the link below it with its mass
    EXPECT_NEAR(c.node_mass() + c.lake_mass[1], before, 1e-9 * before);
}

TEST(ChanWqRoute, NearlyEmptyLakeGivesNoMoreThanItHolds) {
    // A lake of a millilitre holding 5 g: its concentration is enormous, but
    // the water it passes on carries only what it holds.
    channel_net c = lake_network();
    c.steady(2.0, 0.2, 60.0);
    c.lake_volume[1] = c.lake_volume_old[1] = 1e-6;
    c.lake_mass[1] = 5.0;
    c.lake_conc[1] = 5.0 / 1e-6;
    for (int interval = 1; interval <= 3; ++interval) c.route(60.0);
    EXPECT_GE(c.lake_mass[1], 0.0);
    EXPECT_LE(c.lake_out_total, 5.0 * (1.0 + 1e-12));
    EXPECT_NEAR(c.node_mass() + c.lake_mass[1], 5.0, 1e-9);
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(std::isfinite(c.conc(i, 4))) << i;
}

TEST(ChanWqRoute, StrongDispersionSpreadsWithoutCreatingMass) {
    // E D / dx^2 near 1.4 over a short link: the sub-step follows the
    // dispersion too, so a spike spreads, keeps its mass and never overshoots.
    channel_net c({routed}, {0}, 6, 10.0);
    c.steady(1.0, 0.001, 30.0);
    for (int i = 1; i <= 6; ++i) c.disp(i, 1) = 4.75;
    c.put(3, 1, 10.0);
    const double before = c.node_mass();
    for (int interval = 1; interval <= 60; ++interval) c.route(30.0);
    EXPECT_NEAR(c.node_mass(), before, 1e-3 * before);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_GE(c.mass(i, 1), 0.0) << i;
        EXPECT_LE(c.conc(i, 1), 10.0) << i;
    }
}

TEST(ChanWqRoute, DryLakeKeepsItsMass) {
    channel_net c = lake_network();
    c.steady(2.0, 0.0, 60.0);
    c.lake_mass[1] = 30.0;
    c.lake_conc[1] = 1.0;
    c.route(60.0);
    EXPECT_DOUBLE_EQ(c.lake_mass[1], 30.0);
    EXPECT_DOUBLE_EQ(c.lake_conc[1], 0.0);
}

TEST(ChanWqRoute, TracerPassesAStructureWithTheWater) {
    // Link 1 drains through a structure into a channel link or into a lake.
    for (const int structure : {2, 40}) {
        for (const bool into_lake : {false, true}) {
            channel_net c = into_lake ? channel_net({routed, structure, lake, routed}, {2, 3, 4, 0}, 4, 10.0, 1)
                                      : channel_net({routed, structure, routed}, {2, 3, 0}, 4, 10.0);
            c.steady(2.0, 0.2, 60.0);
            for (int i = 1; i <= 4; ++i) c.qp_vol.at(i, 2) = 0.2 * 60.0;
            if (into_lake) {
                c.lake_of[3] = 1;
                c.lake_volume[1] = c.lake_volume_old[1] = 1000.0;
            }
            for (int i = 1; i <= 4; ++i) c.put(i, 1, 20.0);
            const double before = c.node_mass();
            for (int n = 0; n < 3; ++n) c.route(60.0);
            const double beyond =
                into_lake ? c.lake_mass[1] : c.mass(1, 3) + c.mass(2, 3) + c.mass(3, 3) + c.mass(4, 3);
            EXPECT_GT(beyond, 0.05 * before) << "structure " << structure << " lake " << into_lake;
            EXPECT_NEAR(c.node_mass() + (into_lake ? c.lake_mass[1] : 0.0), before, 1e-9 * before)
                << "structure " << structure << " lake " << into_lake;
        }
    }
}

TEST(ChanWqRoute, MassThroughLakesAndChainedStructuresIsConserved) {
    // Every network ends in routed link `below`; the structures pass 0.2 m3/s.
    struct network_case {
        const char* name;
        std::vector<int> types, downstream;
        int below;
        bool lake_fed;
    } cases[] = {
        {"lake, structure, channel", {lake, 2, routed}, {2, 3, 0}, 3, true},
        {"lake, structure 40, channel", {lake, 40, routed}, {2, 3, 0}, 3, true},
        // The upstream structure of a chain carries the higher number.
        {"channel, structure 3, structure 2, channel", {routed, 2, 40, routed}, {3, 4, 2, 0}, 4, false},
        {"lake, structure 3, structure 2, channel", {lake, 40, 2, routed}, {3, 4, 2, 0}, 4, true},
    };
    for (const auto& n : cases) {
        channel_net c(n.types, n.downstream, 4, 10.0, n.lake_fed ? 1 : 0);
        c.steady(2.0, 0.2, 60.0);
        for (int j = 1; j <= c.nlinks; ++j)
            if (zorva::structure_link(c.type[static_cast<std::size_t>(j)]))
                for (int i = 1; i <= 4; ++i) c.qp_vol.at(i, j) = 0.2 * 60.0;
        if (n.lake_fed) {
            c.lake_of[1] = 1;
            c.lake_volume[1] = c.lake_volume_old[1] = 1000.0;
            c.lake_mass[1] = 5000.0;
            c.lake_conc[1] = 5.0;
        } else {
            for (int i = 1; i <= 4; ++i) c.put(i, 1, 20.0);
        }
        auto held = [&] { return c.node_mass() + (n.lake_fed ? c.lake_mass[1] : 0.0); };
        const double before = held();
        for (int r = 0; r < 3; ++r) c.route(60.0);
        double below = 0.0;
        for (int i = 1; i <= 4; ++i) below += c.mass(i, n.below);
        EXPECT_GT(below, 0.03 * before) << n.name;
        EXPECT_NEAR(held(), before, 1e-9 * before) << n.name;
        if (!n.lake_fed) continue;
        // What the lake gave is booked as its outflow to the channels.
        EXPECT_NEAR(c.lake_out[1], 5000.0 - c.lake_mass[1], 1e-9 * before) << n.name;
        EXPECT_NEAR(c.lake_out_total, c.lake_out[1], 1e-9 * before) << n.name;
    }
}

TEST(ChanWqRoute, ReverseFlowOutOfALakeThroughAStructureKeepsTheMass) {
    // The water runs back from the lake of link 3 through the structure into link 1,
    // a channel or another lake.
    for (const bool into_lake : {false, true}) {
        channel_net c({into_lake ? lake : routed, 2, lake}, {2, 3, 0}, 4, 10.0, 2);
        c.steady(2.0, -0.2, 60.0);
        for (int i = 1; i <= 4; ++i) c.qp_vol.at(i, 2) = -0.2 * 60.0;
        c.lake_of[3] = 2;
        if (into_lake) c.lake_of[1] = 1;
        for (int L = 1; L <= 2; ++L) c.lake_volume[L] = c.lake_volume_old[L] = 1000.0;
        c.lake_mass[2] = 5000.0;
        c.lake_conc[2] = 5.0;
        for (int r = 0; r < 3; ++r) c.route(60.0);
        const double upstream = into_lake ? c.lake_mass[1] : c.node_mass();
        EXPECT_GT(upstream, 100.0) << "lake " << into_lake;
        EXPECT_NEAR(upstream + c.lake_mass[2], 5000.0, 1e-9 * 5000.0) << "lake " << into_lake;
    }
}

}  // namespace

TEST(ChanWqRoute, ANodePassingOnFarMoreWaterThanItHoldsGivesOnlyItsMass) {
    // One node holds a hundredth of a litre and passes 0.2 m3/s: even the
    // smallest sub-step asks it for far more mass than it holds, whichever
    // way the water runs and whatever lies beyond it.
    struct tiny_node_case {
        const char* name;
        std::vector<int> types, downstream;
        double q;        // m3/s at every routed node
        int link, node;  // the tiny node
        bool lake_fed;   // link 2 is a lake
    } cases[] = {
        {"last node into the link below", {routed, routed}, {2, 0}, 0.2, 1, 4, false},
        {"last node into a lake", {routed, lake, routed}, {2, 3, 0}, 0.2, 1, 4, true},
        {"last node through a structure", {routed, 2, routed}, {2, 3, 0}, 0.2, 1, 4, false},
        {"back up its link", {routed, routed}, {2, 0}, -0.2, 2, 3, false},
        {"back up into the link above", {routed, routed}, {2, 0}, -0.2, 2, 1, false},
        {"back up into a lake", {lake, routed}, {2, 0}, -0.2, 2, 1, true},
    };
    for (const auto& t : cases) {
        const int lake_link_number = t.lake_fed ? (t.types[0] == lake ? 1 : 2) : 0;
        channel_net c(t.types, t.downstream, 4, 10.0, t.lake_fed ? 1 : 0);
        c.steady(2.0, t.q, 60.0);
        for (int j = 1; j <= c.nlinks; ++j)
            if (zorva::structure_link(c.type[static_cast<std::size_t>(j)]))
                for (int i = 1; i <= 4; ++i) c.qp_vol.at(i, j) = t.q * 60.0;
        if (lake_link_number > 0) {
            c.lake_of[static_cast<std::size_t>(lake_link_number)] = 1;
            c.lake_volume[1] = c.lake_volume_old[1] = 1000.0;
        }
        c.area.at(t.node, t.link) = c.area_old.at(t.node, t.link) = 1e-6;
        for (int j = 1; j <= c.nlinks; ++j)
            if (zorva::constituent_link(c.type[static_cast<std::size_t>(j)]))
                for (int i = 1; i <= 4; ++i) c.put(i, j, i == t.node && j == t.link ? 0.0 : 20.0);
        auto held = [&] { return c.node_mass() + (t.lake_fed ? c.lake_mass[1] : 0.0); };
        const double before = held();
        for (int r = 0; r < 3; ++r) c.route(60.0);
        EXPECT_NEAR(held(), before, 1e-9 * before) << t.name;
        if (t.lake_fed) {
            EXPECT_GE(c.lake_mass[1], 0.0) << t.name;
        }
        for (int j = 1; j <= c.nlinks; ++j) {
            if (!zorva::constituent_link(c.type[static_cast<std::size_t>(j)])) continue;
            for (int i = 1; i <= 4; ++i) EXPECT_GE(c.mass(i, j), 0.0) << t.name << " node " << i << " link " << j;
        }
    }
}
