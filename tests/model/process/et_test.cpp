// Evapotranspiration: hourly rates by the surface balance and Penman-Monteith,
// and the soil-moisture store over a year of weather.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/process/evapotranspiration_kernels.h"

namespace {

using namespace zorva;

struct et_fixture {
    std::vector<double> sx{0.0, 0.0, 0.05}, sy{0.0, 0.0, 0.02}, albedo{0.0, 0.2, 0.2}, vh{0.0, 0.5, 0.0},
        tc{0.0, 0.8, 0.8}, canopy{0.0, 60.0, 60.0}, ov{0.0, 0.0, 0.0}, swe{0.0, 0.0, 0.0}, wet{0.0, -1.0, -1.0},
        dry{0.0, -1.0, -1.0}, ts{0.0, 0.0, 0.0};
    et_cells cells() {
        return {2, sx.data(), sy.data(), albedo.data(), vh.data(), tc.data(), canopy.data(), ov.data(), swe.data(),
                nullptr, wet.data(), dry.data(), ts.data()};
    }
};

et_hour july(int hour) {
    return {25.0, 40.0, 2.0, 3.0, 101.3, 600.0, 2001, 7, 15, hour, 40.0, 105.0, -7.0};
}

TEST(EvapoTrans, DaytimeRatesArePlausibleAndNightIsLower) {
    for (int penman : {0, 1}) {
        et_fixture f;
        EXPECT_EQ(evapo_trans(f.cells(), july(14), {penman, 0, 0}), 0);
        const double noon_mm_h = f.wet[1] * 10.0 * 3600.0;
        EXPECT_GT(noon_mm_h, 0.05) << penman;
        EXPECT_LT(noon_mm_h, 2.0) << penman;
        EXPECT_EQ(f.wet[1], f.dry[1]);
        et_hour night = july(3);
        night.global_rad = 0.0;
        evapo_trans(f.cells(), night, {penman, 0, 0});
        EXPECT_LT(f.wet[1] * 10.0 * 3600.0, noon_mm_h) << penman;
        EXPECT_GE(f.wet[1], 0.0);
        if (penman) {
            EXPECT_EQ(f.vh[2], 0.001);  // a zero height is kept at 0.001 m
        }
    }
}

TEST(EvapoTrans, DayOfYearAndZeroOffset) {
    EXPECT_EQ(day_of_year(2001, 1, 5), 5);
    EXPECT_EQ(day_of_year(2001, 3, 1), 60);
    EXPECT_EQ(day_of_year(2004, 3, 1), 61);
    EXPECT_EQ(day_of_year(2004, 12, 31), 366);
    et_fixture f;
    et_hour w = july(13);
    w.gmt = 0.0;
    w.longitude = 0.0;
    evapo_trans(f.cells(), w, {0, 0, 0});
    EXPECT_TRUE(std::isfinite(f.wet[1]));
    EXPECT_GT(f.wet[1], 0.0);
}

// One redistribution cell with a two-layer store.
struct store_fixture {
    std::vector<double> wet{0.0, 0.0}, dry{0.0, 0.0}, ov{0.0, 0.0}, depth{0.0, 100.0}, v1{0.0, 3.0}, v2{0.0, 25.0},
        total{0.0, 28.0}, infil{0.0, 0.0}, recharge{0.0, 0.0}, cum_et{0.0, 0.0}, phi{0.0, 0.45}, thr{0.0, 0.05},
        ks{0.0, 1e-6}, lambda{0.0, 0.3}, wp{0.0, 0.1}, fc{0.0, 0.25}, rain{0.0, 0.0}, swe{0.0, 0.0};
    std::vector<int> sat{0, 0};
    soil_store_cells cells() {
        return {1,           wet.data(),   dry.data(),      ov.data(),    depth.data(), v1.data(),  v2.data(),
                total.data(), infil.data(), recharge.data(), cum_et.data(), sat.data(),  phi.data(), thr.data(),
                ks.data(),    lambda.data(), wp.data(),       fc.data(),    rain.data(), swe.data(), nullptr,
                nullptr};
    }
};

TEST(SoilMoistureStore, YearOfWeatherClosesTheStore) {
    store_fixture f;
    const double start = f.v1[1] + f.v2[1];
    soil_store_totals totals;
    double et_m = 0.0, pond_in = 0.0;
    unsigned seed = 99u;
    for (int hour = 0; hour < 365 * 24; ++hour) {
        seed = seed * 1103515245u + 12345u;
        const bool storm = (seed >> 16) % 20 == 0;
        f.rain[1] = storm ? 4.0 : 0.0;
        f.infil[1] = storm ? 0.004 : 0.0;
        if (storm && hour % 3 == 0) {
            f.ov[1] += 0.002;
            pond_in += 0.002;
        }
        const double r = 0.02 * std::max(0.0, std::sin(2.0 * M_PI * (hour % 24) / 24.0));  // cm/h
        f.wet[1] = f.dry[1] = r / 3600.0;
        et_m += et_soil_moisture_update(f.cells(), {10.0, 1, 0, 0}, 3600.0, totals);
        ASSERT_NEAR(f.total[1], f.v1[1] + f.v2[1], 1e-9);
        ASSERT_GE(f.v1[1], 10.0 * 0.05 - 1e-12);
        ASSERT_LE(f.v2[1], 90.0 * 0.45 + 1e-12);
    }
    const double soil_et_cm = et_m * 100.0 - f.cum_et[1];
    EXPECT_NEAR(start + totals.soil_infil * 100.0 - soil_et_cm - f.recharge[1], f.v1[1] + f.v2[1], 1e-9);
    EXPECT_NEAR(pond_in * 100.0 - f.cum_et[1], f.ov[1] * 100.0, 1e-9);
    EXPECT_GT(totals.soil_infil, 0.1);
    EXPECT_GT(soil_et_cm, 1.0);
}

TEST(SoilMoistureStore, PondedWaterMeetsTheDemandFirst) {
    store_fixture f;
    f.ov[1] = 0.01;
    f.wet[1] = 1e-6;  // 0.0036 cm over the hour
    soil_store_totals totals;
    const double et = et_soil_moisture_update(f.cells(), {10.0, 1, 0, 0}, 3600.0, totals);
    EXPECT_NEAR(et, 0.0036 / 100.0, 1e-15);
    EXPECT_NEAR(f.ov[1], 0.01 - 0.000036, 1e-15);
    f.rain[1] = 1.0;  // rain: no evapotranspiration at all
    EXPECT_EQ(et_soil_moisture_update(f.cells(), {10.0, 1, 0, 0}, 3600.0, totals), 0.0);
    f.rain[1] = 0.0;
    f.depth[1] = 0.0;  // no unsaturated zone: a saturated-source cell passing its infiltration on
    f.infil[1] = 0.01;
    const double before = f.recharge[1];
    et_soil_moisture_update(f.cells(), {10.0, 0, 0, 0}, 3600.0, totals);
    EXPECT_EQ(f.sat[1], 1);
    EXPECT_NEAR(f.recharge[1], before + 1.0, 1e-12);
}

// Only Penman-Monteith long-term runs keep a wilting point: the store runs
// without one under Deardorff's method and in single-event runs, where the
// demand is shared by the field capacity alone or not taken at all.
TEST(SoilMoistureStore, RunsWithoutAWiltingPoint) {
    struct store_case {
        int long_term, deardorff;
    };
    for (const store_case c : {store_case{1, 1}, store_case{0, 0}, store_case{0, 1}}) {
        SCOPED_TRACE(c.long_term * 10 + c.deardorff);
        store_fixture f;
        f.wet[1] = f.dry[1] = 1e-6;
        f.infil[1] = 0.002;
        soil_store_cells cells = f.cells();
        cells.wilting_point = nullptr;
        soil_store_totals totals;
        const double et = et_soil_moisture_update(cells, {10.0, c.long_term, c.deardorff, 0}, 3600.0, totals);
        // Deardorff: the top layer holds 3 of its 2.5 cm field capacity, so
        // the whole demand of 0.0036 cm is met.
        EXPECT_NEAR(et, c.long_term ? 0.0036 / 100.0 : 0.0, 1e-15);
        EXPECT_NEAR(totals.soil_infil, 0.002, 1e-15);
    }
}

// A field capacity of 0 below the residual content: a layer drier than its
// residual content drains nothing, the store stays a number and closes.
TEST(SoilMoistureStore, LayerBelowItsResidualContentDrainsNothing) {
    store_fixture f;
    f.fc[1] = 0.0;
    f.depth[1] = 10.0008;  // a lower layer of 0.0008 cm
    f.v1[1] = 2.7;
    f.v2[1] = 0.00001;     // below its residual 0.00004 cm
    f.total[1] = f.v1[1] + f.v2[1];
    f.infil[1] = 0.00002;
    const double start = f.total[1];
    soil_store_totals totals;
    et_soil_moisture_update(f.cells(), {10.0, 1, 0, 0}, 5.0, totals);
    ASSERT_TRUE(std::isfinite(f.v2[1]));
    ASSERT_TRUE(std::isfinite(f.recharge[1]));
    EXPECT_NEAR(f.v2[1], 0.0008 * 0.05, 1e-15);
    EXPECT_NEAR(start + 0.002 - f.recharge[1], f.v1[1] + f.v2[1], 1e-12);
}

}  // namespace
