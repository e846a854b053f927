// The overland constituent sources: rain and snowmelt loading, the mass
// carried into the soil, soil-store uptake, the channel exchange and the
// release of the pending masses into a transport interval, checked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/transport/ov_constituent_fixture.h"

namespace {

using namespace zorva::ov_kernels;
using ov_constituent_testing::constituent_plane;

constexpr double day = 86400.0;

TEST(OvConstituentRelease, MassFractionRemovedTakesTheIntervalsShareOfALongerSpan) {
    struct row {
        double dt, span;  // seconds
        double expected;  // share of the tally released
    };
    const double now = 2450000.5;
    for (const row& r : {row{60.0, 60.0, 1.0}, row{60.0, 120.0, 0.5}, row{60.0, 60.005, 1.0},
                         row{300.0, 1200.0, 0.25}, row{60.0, 30.0, 1.0}}) {
        SCOPED_TRACE(r.span);
        // A span read from Julian dates near 2.45e6 days is good to about 1e-4 s.
        EXPECT_NEAR(mass_fraction_removed(r.dt, now, 0.01, now - r.span / day, 8.0), 8.0 * r.expected, 1e-5);
    }
}

TEST(OvConstituentRelease, SoilConstituentRemovalReleasesEachTallyOverItsOwnSpan) {
    constituent_plane p(1, 2);
    const double dt = 60.0, now = 2450000.5;
    p.precip_mass[2] = 4.0;
    p.infil_mass[2] = 6.0;
    p.uptake_mass[2] = 10.0;
    p.decay_mass[2] = 3.0;
    p.exit_mass[0] = 2.0;
    ov_removal_clocks c;
    c.now = now;
    c.dt = dt;
    c.precip_last = now - dt / day;
    c.infil_last = now - 2 * dt / day;  // collected over two intervals: half goes now
    c.uptake_last = now - dt / day;
    c.decay_last = now - dt / day;
    c.outlet_last = now - dt / day;
    c.outlet_cell = 2;
    c.uptake_and_decay = true;
    const auto v = p.view();
    ov_interval_masses moved;
    const double rate = soil_constituent_removal(v, 2, c, moved);
    // Net rate: uptake in, half the infiltration, the outlet and the decay out.
    EXPECT_NEAR(rate, (10.0 - (3.0 + 2.0) - 3.0) / dt, 1e-6 / dt);
    EXPECT_EQ(moved.precip, 4.0);
    EXPECT_NEAR(moved.infil, 3.0, 1e-5);
    EXPECT_EQ(moved.uptake, 10.0);
    EXPECT_EQ(moved.decay, 3.0);
    EXPECT_EQ(moved.out, 2.0);
    EXPECT_NEAR(p.infil_mass[2], 3.0, 1e-5);
    EXPECT_EQ(p.precip_mass[2], 0.0);
    EXPECT_EQ(p.exit_mass[0], 0.0);

    // Without the contaminant table the uptake and decay tallies stay; with
    // channel routing the channel tally goes instead of the outlet mass.
    constituent_plane q(1, 1);
    q.chan_mass[1] = 5.0;
    q.uptake_mass[1] = 7.0;
    q.exit_mass[0] = 1.0;
    c.uptake_and_decay = false;
    c.chan_explic = true;
    c.outlet_cell = 1;
    c.chan_last = now - dt / day;
    ov_interval_masses moved2;
    EXPECT_EQ(soil_constituent_removal(q.view(), 1, c, moved2), -5.0 / dt);
    EXPECT_EQ(moved2.qlat, 5.0);
    EXPECT_EQ(q.uptake_mass[1], 7.0);
    EXPECT_EQ(q.exit_mass[0], 1.0);

    // A lake cell releases nothing.
    q.add_lake(1, {1}, 0.0);
    ov_interval_masses moved3;
    EXPECT_EQ(soil_constituent_removal(q.view(), 1, c, moved3), 0.0);
    EXPECT_EQ(q.chan_mass[1], 0.0);
}

TEST(OvConstituentSources, SoilStoreUptakeByHandForOneCellAndStep) {
    struct row {
        double conc, load;
        double expected;  // g taken from the store
    };
    // x = mean depth x (E - C) x rate x area x dt, at least 0 and at most the store.
    const double h0 = 0.02, h1 = 0.04, rate = 2e-9, dt = 60.0, equil = 1e6;
    const double full = 0.5 * (h0 + h1) * (equil - 50.0) * rate * 100.0 * dt;
    for (const row& r : {row{50.0, 10.0, full}, row{50.0, 0.1, 0.1}, row{2e6, 10.0, 0.0}}) {
        SCOPED_TRACE(r.conc);
        constituent_plane p(1, 1);
        p.depth_start[1] = h0;
        p.depth[1] = h1;
        p.conc[1] = r.conc;
        p.equil[1] = equil;
        p.uptake[1] = rate;
        p.load[1] = r.load;
        p.uptake_mass[1] = 1.0;
        EXPECT_NEAR(cell_constituent_exchange(p.view(), dt), r.expected, 1e-12);
        EXPECT_NEAR(p.uptake_mass[1], 1.0 + r.expected, 1e-12);
        EXPECT_NEAR(p.load[1], r.load - r.expected, 1e-12);
    }
}

TEST(OvConstituentSources, DecayIsCappedAtTheMassOfTheShallowerDepth) {
    constituent_plane p(1, 1);
    p.depth_start[1] = 0.01;
    p.depth[1] = 0.03;
    p.conc[1] = 5.0;
    p.decay[1] = 1e-3;
    cell_constituent_source(p.view(), 60.0);
    EXPECT_NEAR(p.decay_mass[1], 0.5 * 0.04 * 1e-3 * 5.0 * 100.0 * 60.0, 1e-12);
    cell_constituent_source(p.view(), 6000.0);
    EXPECT_NEAR(p.decay_mass[1], 100.0 * 0.01 * 5.0, 1e-12);
}

TEST(OvConstituentSources, DrainedCellPutsItsWholeMassIntoTheInfiltrationTally) {
    constituent_plane p(1, 3);
    p.mass[1] = 7.0;  // drained: mass, no water, infiltrated water
    p.infil_volume[1] = 0.5;
    p.depth[2] = 0.01;  // wet: concentration x volume
    p.mass[2] = 3.0;
    p.conc[2] = 3.0;
    p.infil_volume[2] = 0.5;
    p.mass[3] = 7.0;  // dry with no infiltrated water: nothing
    add_cell_source_mass(p.view(), false);
    EXPECT_EQ(p.infil_mass[1], 7.0);
    EXPECT_EQ(p.infil_mass[2], 1.5);
    EXPECT_EQ(p.infil_mass[3], 0.0);
    EXPECT_EQ(p.infil_volume[1], 0.5);  // kept for the constituents that follow
    add_cell_source_mass(p.view(), true);
    EXPECT_EQ(p.infil_volume[1], 0.0);
    EXPECT_EQ(p.infil_volume[2], 0.0);
}

TEST(OvConstituentSources, RainLoadingSkipsLakesUsesNetRainAndTakesTheMeltIntoTheWaterOnce) {
    constituent_plane p(1, 3);
    const double dt = 360.0;
    for (int i = 1; i <= 3; ++i) {
        p.rain[i] = 10.0;     // mm/h
        p.net_rain[i] = 5.0;  // below the canopy
        p.depth_start[i] = 0.001;
    }
    p.add_lake(1, {3}, 0.0);
    p.melt_mass[2] = 0.25;  // the snow that melted brought this much (booked with the rain tally)
    auto v = p.view();
    v.precip_conc = 2.0;
    v.interception_given = true;
    const double r = 5.0 / 3600000.0;
    const double rain_mass = 2.0 * r * 100.0 * dt;
    EXPECT_NEAR(rain_constituent_loading(v, dt), 2 * rain_mass + 0.25, 1e-12);
    EXPECT_NEAR(p.mass[1], rain_mass, 1e-12);
    EXPECT_NEAR(p.precip_mass[1], rain_mass, 1e-12);
    EXPECT_NEAR(p.conc[1], rain_mass / ((r * dt + 0.001) * 100.0), 1e-12);
    EXPECT_NEAR(p.mass[2], rain_mass + 0.25, 1e-12);
    EXPECT_NEAR(p.precip_mass[2], rain_mass, 1e-12);
    EXPECT_EQ(p.melt_mass[2], 0.0);
    EXPECT_EQ(p.mass[3], 0.0);
    EXPECT_EQ(p.precip_mass[3], 0.0);
    EXPECT_EQ(p.conc[3], 0.0);

    // The melt enters once: the next loading without rain leaves the mass as it is.
    for (int i = 1; i <= 3; ++i) p.net_rain[i] = 0.0;
    rain_constituent_loading(v, dt);
    EXPECT_NEAR(p.mass[2], rain_mass + 0.25, 1e-12);

    // Melt on a pass without rain loading goes in by itself, at the depth the melt water made.
    p.melt_mass[1] = 0.5;
    p.depth[1] = 0.002;
    EXPECT_EQ(add_melt_mass(v), 0.5);
    EXPECT_NEAR(p.mass[1], rain_mass + 0.5, 1e-12);
    EXPECT_NEAR(p.conc[1], (rain_mass + 0.5) / (0.002 * 100.0), 1e-12);
    EXPECT_EQ(p.melt_mass[1], 0.0);
}

TEST(OvConstituentSources, ChannelExchangeCarriesTheUpstreamConcentration) {
    constituent_plane p(1, 2);
    p.conc[1] = 4.0;
    p.conc[2] = 4.0;
    p.mass[1] = p.mass[2] = 100.0;
    const int node_dim = 3;
    std::vector<double> node_conc(node_dim * 3, 0.0), qlat_mass(node_dim * 3, 0.0);
    node_conc[node_dim * 1 + 2] = 9.0;
    // Stream cell 1 (grid cell 1): link 1 node 1 takes 2 m3, link 1 node 2 gives 1 m3;
    // stream cell 2 (grid cell 2) lies on a lake link and is skipped.
    std::vector<int> nnodes{0, 2, 1}, type{0, 1, 4};
    std::vector<std::vector<int>> gnum{{}, {0, 1, 1}, {0, 2}}, link{{}, {0, 1, 1}, {0, 2}}, node{{}, {0, 1, 2}, {0, 1}};
    std::vector<std::vector<double>> vlat{{}, {0, 2.0, -1.0}, {0, 5.0}};
    std::vector<const int*> g, l, nd;
    std::vector<const double*> vl;
    for (int s = 0; s <= 2; ++s) {
        g.push_back(gnum[s].data());
        l.push_back(link[s].data());
        nd.push_back(node[s].data());
        vl.push_back(vlat[s].data());
    }
    auto v = p.view();
    v.nstream_cells = 2;
    v.stream_cell_nnodes = nnodes.data();
    v.gst_gnum = g.data();
    v.gst_link = l.data();
    v.gst_node = nd.data();
    v.gst_Vlat = vl.data();
    v.node_dim = node_dim;
    v.link_type = type.data();
    v.chan_node_conc = node_conc.data();
    v.chan_qlat_mass = qlat_mass.data();
    chan_ov_constituent_exchange(v);
    EXPECT_EQ(qlat_mass[node_dim * 1 + 1], 8.0);
    EXPECT_EQ(qlat_mass[node_dim * 1 + 2], -9.0);
    EXPECT_EQ(p.chan_mass[1], -1.0);
    EXPECT_EQ(p.chan_mass[2], 0.0);
    EXPECT_EQ(qlat_mass[node_dim * 2 + 1], 0.0);

    // Water that ran through a cell holding 5 g takes 5 g, not 4 g/m3 x 2 m3
    // on top of the 3 g it already gives.
    std::fill(qlat_mass.begin(), qlat_mass.end(), 0.0);
    p.chan_mass[1] = 3.0;
    p.mass[1] = 5.0;
    vlat[1][2] = 0.0;
    chan_ov_constituent_exchange(v);
    EXPECT_EQ(qlat_mass[node_dim * 1 + 1], 2.0);
    EXPECT_EQ(p.chan_mass[1], 5.0);
}

}  // namespace
