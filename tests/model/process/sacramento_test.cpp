// Sacramento accounting step: a year of synthetic weather closes the stores,
// the evaporation of an emptied upper zone, small inputs and the increments.
#include <gtest/gtest.h>

#include <cmath>

#include "model/process/sacramento.h"

namespace {

using namespace zorva;

// Steps a five-store soil-water model through synthetic forcing and checks its water balance from
// outside. Each test starts from the same half-filled parameter set and overwrites the stores it
// needs. The potential evaporation goes in by reference and comes back as the amount actually
// taken, so it has to be set again before every step.
sac_params typical() {
    sac_params r;
    r.uztwm = 50.0, r.uzfwm = 40.0, r.uzk = 0.3 / 24.0, r.zperc = 40.0, r.rexp = 2.0;
    r.lztwm = 120.0, r.lzfsm = 25.0, r.lzfpm = 60.0, r.lzsk = 0.05 / 24.0, r.lzpk = 0.01 / 24.0, r.pfree = 0.2;
    r.saved = 0.0;
    r.uztwc = 20.0, r.uzfwc = 5.0, r.lztwc = 60.0, r.lzfsc = 10.0, r.lzfpc = 30.0;
    r.sac_pbase = r.lzfpm * r.lzpk + r.lzfsm * r.lzsk;
    return r;
}

double contents(const sac_params& r) { return r.uztwc + r.uzfwc + r.lztwc + r.lzfsc + r.lzfpc; }

TEST(Sacramento, YearOfHourlyWeatherClosesTheStores) {
    sac_params r = typical();
    const double start = contents(r);
    double in = 0.0, out = 0.0;
    unsigned seed = 12345u;
    for (int hour = 0; hour < 365 * 24; ++hour) {
        seed = seed * 1103515245u + 12345u;
        // About 4 hours in 100 get a storm, of 0 to 29.9 mm; the fixed seed makes every run see
        // the same year.
        const double storm = (seed >> 16) % 100 < 4 ? static_cast<double>((seed >> 8) % 300) / 10.0 : 0.0;
        double pet = 0.15 * std::max(0.0, std::sin(2.0 * M_PI * (hour % 24) / 24.0));
        // The -1 would show if the step left this output unwritten.
        double deep = -1.0;
        sac_sma_step(r, pet, deep, storm);
        EXPECT_EQ(deep, 0.0);
        ASSERT_GE(r.uztwc, 0.0);
        ASSERT_LE(r.lzfpc, r.lzfpm + 1e-9);
        ASSERT_LE(r.lzfsc, r.lzfsm + 1e-9);
        ASSERT_LE(r.uzfwc, r.uzfwm + 1e-9);
        in += storm;
        out += pet + r.sac_channel_inflow_mm;
    }
    EXPECT_NEAR(start + in - out - contents(r), 0.0, 1e-6);
    EXPECT_NEAR(r.sac_residual, 0.0, 1e-6);
    EXPECT_GT(in, 100.0);
}

TEST(Sacramento, DemandBeyondTheUpperZoneTakesOnlyWhatIsThere) {
    sac_params r = typical();
    r.uztwc = 2.0, r.uzfwc = 1.0;
    double pet = 80.0, deep = 0.0;  // more than the upper zone capacity
    sac_sma_step(r, pet, deep, 0.0);
    // The demand of 80 comes back as 2 + 1 = 3, although the lower tension store still holds 60.
    EXPECT_NEAR(pet, 3.0, 1e-12);  // tension and free water, no more
    EXPECT_EQ(r.uztwc, 0.0);
    EXPECT_NEAR(r.sac_residual, 0.0, 1e-12);
}

TEST(Sacramento, TinyInputOnADryUpperZoneIsKept) {
    sac_params r = typical();
    // With tension water already at capacity, the 0.005 can only go to free water.
    r.uztwc = r.uztwm, r.uzfwc = 0.0;
    double pet = 0.0, deep = 0.0;
    sac_sma_step(r, pet, deep, 0.005);
    EXPECT_NEAR(r.uzfwc, 0.005, 1e-15);
    EXPECT_NEAR(r.sac_residual, 0.0, 1e-12);
}

TEST(Sacramento, FullLowerZoneKeepsItsWater) {
    sac_params r = typical();
    // All five stores start at capacity, so most of the 40 mm has to leave as channel inflow.
    r.lztwc = r.lztwm, r.lzfsc = r.lzfsm, r.lzfpc = r.lzfpm, r.uzfwc = r.uzfwm, r.uztwc = r.uztwm;
    double pet = 0.0, deep = 0.0;
    sac_sma_step(r, pet, deep, 40.0);  // several increments with no room below
    EXPECT_LE(r.lzfpc, r.lzfpm);
    EXPECT_NEAR(r.sac_residual, 0.0, 1e-12);
    EXPECT_GT(r.sac_channel_inflow_mm, 30.0);
}

}  // namespace
