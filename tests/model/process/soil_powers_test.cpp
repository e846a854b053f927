// The logarithm and exponential of the soil-water relations against the
// extended-precision library functions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "model/process/soil_powers.h"

namespace {

// Distance of y from the exact value, in units of y's last place.
double ulps_off(double y, long double exact) {
    const double ulp = std::nextafter(std::fabs(y), std::numeric_limits<double>::infinity()) - std::fabs(y);
    return static_cast<double>(std::fabs(static_cast<long double>(y) - exact) / ulp);
}

TEST(SoilPowers, WithinOneUnitInTheLastPlaceAcrossTheRange) {
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> exponent(-1070.0, 1020.0), argument(-745.0, 709.0), unit(-1.0, 1.0);
    double worst_log = 0.0, worst_exp = 0.0;
    for (int i = 0; i < 200000; ++i) {
        const double x = i % 2 ? std::exp2(exponent(g)) : 1.0 + 0.5 * unit(g);  // subnormal to huge, and near 1
        worst_log = std::max(worst_log, ulps_off(zorva::soil_log(x), std::log(static_cast<long double>(x))));
        const double a = i % 2 ? argument(g) : unit(g);
        const double e = zorva::soil_exp(a);
        if (e >= std::numeric_limits<double>::min())
            worst_exp = std::max(worst_exp, ulps_off(e, std::exp(static_cast<long double>(a))));
    }
    EXPECT_LE(worst_log, 1.0);
    EXPECT_LE(worst_exp, 1.0);
    for (double x : {1.0, 2.0, 0.5}) EXPECT_EQ(zorva::soil_log(x), std::log(x)) << x;
    EXPECT_EQ(zorva::soil_exp(0.0), 1.0);
}

TEST(SoilPowers, EdgesOfTheRangeFollowTheLibrary) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double x : {0.0, -0.0, 4.9e-324, 1e-310, 2.2250738585072014e-308, 1.7976931348623157e308, inf})
        EXPECT_EQ(zorva::soil_log(x), std::log(x)) << x;
    for (double x : {-1.0, -inf, std::nan("")}) EXPECT_TRUE(std::isnan(zorva::soil_log(x))) << x;
    for (double x : {-inf, -1e300, -800.0, -745.2, -744.4, -708.5, 709.7, 709.8, 800.0, inf})
        EXPECT_EQ(zorva::soil_exp(x), std::exp(x)) << x;
    EXPECT_TRUE(std::isnan(zorva::soil_exp(std::nan(""))));
    // Powers of the relations: a saturation to 1/lambda and to 3 + 2/lambda.
    EXPECT_NEAR(zorva::soil_pow(0.25, 0.5), 0.5, 1e-16);
    EXPECT_NEAR(zorva::soil_pow(0.5, 8.0), 1.0 / 256.0, 1e-18);
    EXPECT_EQ(zorva::soil_pow(0.0, 2.5), 0.0);
}

}  // namespace
