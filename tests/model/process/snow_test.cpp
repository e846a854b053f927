// Snowmelt, frozen ground and canopy interception: a year of synthetic
// weather closes the snow and canopy stores, and the edge cases of each.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/process/interception.h"
#include "model/process/snow.h"

namespace {

using namespace zorva;

// Drives the snowmelt, frozen-ground and canopy routines through raw arrays and checks that water
// leaving one store turns up in another. Arrays are 1-based with an unused element 0, and pointers
// for optional inputs may be null. The routines update the arrays in place, so a year-long loop
// carries its state from hour to hour, and the tests keep their own running totals to compare
// against.
TEST(Snow, YearOfWeatherMeltLossEqualsSurfaceGain) {
    std::vector<double> swe{0.0, 0.0, 0.0}, ov{0.0, 0.0, 0.0}, rain{0.0, 0.0, 0.0};
    snow_cells cells{2, swe.data(), ov.data(), nullptr, rain.data(), nullptr, nullptr, 30.0};
    double fallen = 0.0;
    unsigned seed = 7u;
    int snowy_hours = 0;
    for (int hour = 0; hour < 365 * 24; ++hour) {
        seed = seed * 1103515245u + 12345u;
        const double season = std::cos(2.0 * M_PI * hour / (365.0 * 24.0));
        // The year starts in midwinter: the seasonal part runs from -12 to +12 and the daily part
        // adds up to 4 either way.
        const double t = -12.0 * season + 4.0 * std::sin(2.0 * M_PI * (hour % 24) / 24.0);
        const bool precip = (seed >> 16) % 10 == 0;
        for (int i = 1; i <= 2; ++i) {
            rain[i] = precip ? 1.5 * i : 0.0;
            if (precip && t < 0.0) {
                // The test lays the snowfall itself, converting an hour of mm/h to metres;
                // snow_melt only moves water out of the pack. Nothing drains ov, so at the end it
                // holds the whole year's melt.
                swe[i] += rain[i] / 1000.0;
                fallen += rain[i] / 1000.0;
            }
        }
        if (snow_melt(cells, {t, 3.0, 70.0, 950.0}, {}, 3600.0)) ++snowy_hours;
    }
    EXPECT_GT(fallen, 0.05);
    EXPECT_GT(snowy_hours, 500);
    EXPECT_NEAR(fallen - (swe[1] + swe[2]), ov[1] + ov[2], 1e-12);
}

TEST(Snow, MeltNeverExceedsThePackAndColdMeltsNothing) {
    std::vector<double> swe{0.0, 0.001, 0.2}, ov{0.0, 0.0, 0.0};
    std::vector<int> lake{0, 0, 1};
    snow_cells cells{2, swe.data(), ov.data(), nullptr, nullptr, nullptr, lake.data(), 30.0};
    // The return value counts land cells that still hold snow after the step: 1 here, though
    // nothing melts, and 0 below once cell 1 is bare.
    EXPECT_EQ(snow_melt(cells, {-20.0, 1.0, 50.0, 950.0}, {}, 3600.0), 1);
    EXPECT_EQ(ov[1], 0.0);
    EXPECT_EQ(snow_melt(cells, {25.0, 8.0, 90.0, 950.0}, {}, 3600.0), 0);  // the lake cell is not counted
    EXPECT_EQ(swe[1], 0.0);
    // Warm air could melt more, but the gain stops at the 0.001 m that was there.
    EXPECT_DOUBLE_EQ(ov[1], 0.001);
    EXPECT_EQ(swe[2], 0.2);
}

TEST(Snow, MeltCarriesRainConstituents) {
    std::vector<double> swe{0.0, 0.5}, ov{0.0, 0.0}, melt{0.0, 0.0}, conc{0.0, 2.0}, mass{0.0, 1.0};
    // Constituents are numbered from 1 as well, so row 0 stays null.
    double* rows[2] = {nullptr, mass.data()};
    snow_cells cells{1, swe.data(), ov.data(), melt.data(), nullptr, nullptr, nullptr, 10.0, 1, rows, conc.data()};
    snow_melt(cells, {5.0, 4.0, 80.0, 950.0}, {}, 3600.0);
    EXPECT_GT(ov[1], 0.0);
    // Melt volume is depth times cell area, 10 x 10 = 100 m2; the constituent mass then grows by
    // concentration 2 times that volume.
    EXPECT_DOUBLE_EQ(melt[1], ov[1] * 100.0);
    EXPECT_DOUBLE_EQ(mass[1], 1.0 + 2.0 * melt[1]);
}

TEST(FrozenGround, IndexDecaysWithWarmthAndNeverGoesNegative) {
    std::vector<double> index{0.0, 10.0, 0.1, 50.0}, swe{0.0, 0.0, 0.0, 0.0};
    std::vector<int> olake{0, 0, 0, 1};
    frozen_ground_index_update(3, index.data(), swe.data(), olake.data(), nullptr, 12.0);
    // The index decays by a fixed factor and then loses 12/24 = 0.5 for the warmth: 9.9875 - 0.5 =
    // 9.4875.
    EXPECT_DOUBLE_EQ(index[1], 0.99875 * 10.0 - 0.5);
    // 0.0999 - 0.5 would be negative, so the index stops at zero.
    EXPECT_EQ(index[2], 0.0);
    // Cell 3 is a lake and keeps its index.
    EXPECT_EQ(index[3], 50.0);
    swe[1] = 0.1;  // snow insulates the ground from the cold
    const double before = index[1];
    frozen_ground_index_update(1, index.data(), swe.data(), nullptr, nullptr, -24.0);
    // A temperature of -24 adds 24/24 = 1, which the snow cuts to about 0.726, giving roughly
    // 10.202.
    EXPECT_DOUBLE_EQ(index[1], 0.99875 * before + std::exp(-0.4 * 0.08 * 10.0));
}

TEST(Interception, CaughtPlusNetRainIsTheRainThatFell) {
    // capacity, coefficient, store, rain (mm/h) -> caught
    struct row {
        double capacity, coeff, store, rain, caught;
    };
    // Rain is a rate and the step is half an hour, so 4 mm/h brings 2 mm. In the second row 0.5
    // fills the store and 0.2 of the remaining 1.5 is also kept, 0.8 in all.
    const row rows[] = {
        {2.0, 0.2, 0.0, 1.0, 0.5},            // half an hour of rain fits in the store
        {2.0, 0.2, 1.5, 4.0, 0.5 + 0.2 * 1.5},  // fills, then keeps c of the rest
        {2.0, 0.2, 2.5, 4.0, 0.2 * 2.0},        // no room: only the fraction c
        {2.0, 0.2, 0.0, -1.0, 0.0},
    };
    for (const row& r : rows) {
        // Net rain starts at 9 so that a value left unwritten, as for negative rain, would fail
        // the check.
        std::vector<double> cap{0.0, r.capacity}, c{0.0, r.coeff}, rain{0.0, r.rain}, net{0.0, 9.0},
            store{0.0, r.store};
        const double caught =
            canopy_interception({1, cap.data(), c.data(), rain.data(), net.data(), store.data(), nullptr}, 1.0, 1800.0);
        EXPECT_NEAR(caught, r.caught, 1e-12) << r.rain << " " << r.store;
        // The store may end above its capacity: 1.5 + 0.8 = 2.3 against 2.0.
        EXPECT_NEAR(store[1], r.store + r.caught, 1e-12);
        if (r.rain >= 0.0) {
            EXPECT_NEAR(caught + net[1] * 0.5, r.rain * 0.5, 1e-12);
        } else {
            EXPECT_EQ(net[1], 0.0);
        }
    }
}

TEST(Interception, YearOfRainClosesTheCanopyStore) {
    std::vector<double> cap{0.0, 3.0}, c{0.0, 0.1}, rain{0.0, 0.0}, net{0.0, 0.0}, store{0.0, 0.0};
    std::vector<int> lake{0, 0};
    double fallen = 0.0, through = 0.0, caught = 0.0;
    for (int hour = 0; hour < 365 * 24; ++hour) {
        // Every ten days the store and the totals restart together; resetting only some of them
        // would break the balance below.
        if (hour % 240 == 0) store[1] = 0.0, caught = 0.0, fallen = 0.0, through = 0.0;  // event start
        rain[1] = hour % 7 == 0 ? 2.5 : 0.0;
        // Months of 31 days keep the number within 1 to 12 over the year. They do not line up with
        // the resets (hour 744 against 720), so the divisor can change while the canopy holds
        // water.
        const int month = 1 + (hour / (24 * 31)) % 12;
        caught += canopy_interception({1, cap.data(), c.data(), rain.data(), net.data(), store.data(), lake.data()},
                                      seasonal_divisor(month, 40.0), 3600.0);
        fallen += rain[1];
        through += net[1];
        ASSERT_NEAR(fallen, through + store[1], 1e-9);
        ASSERT_NEAR(caught, store[1], 1e-9);
    }
}

TEST(Interception, SeasonalDivisorByLatitude) {
    // The same month gives different divisors at latitudes 30 and 40.
    EXPECT_EQ(seasonal_divisor(4, 30.0), 2.5);
    EXPECT_EQ(seasonal_divisor(4, 40.0), 4.0);
    EXPECT_EQ(seasonal_divisor(6, 40.0), 2.0);
    EXPECT_EQ(seasonal_divisor(7, 10.0), 1.0);
    EXPECT_EQ(seasonal_divisor(12, 37.0), 4.0);
}

}  // namespace
