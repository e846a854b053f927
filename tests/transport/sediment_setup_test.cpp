// Tests of the sediment set-up's own rules: settling velocities on both sides
// of the Stokes limit, the erosion mode and capacity method of the
// SOIL_EROSION card value, and the sand and wash split of the size classes.
#include <gtest/gtest.h>

#include <vector>

#include "model/core/model_arrays.h"
#include "model/transport/sediment_settling.h"
#include "model/transport/sediment_setup.h"

namespace zorva {
namespace {

TEST(SedimentSettling, StokesUpToATenthOfAMillimetreThenTheDimensionlessDiameterForm) {
    struct Case {
        double d_mm, nu, ws;  // mm, m2/s, m/s (by hand)
    };
    const Case cases[] = {
        {0.05, 1.0e-6, 2.248125e-3},  // 16.1865 d^2 / (18 nu)
        {0.1, 1.0e-6, 8.9925e-3},     // the limit itself settles by Stokes' law
        {1.0, 1.0e-6, 0.1122643},     // D* = 25.30: (8 nu / d)(sqrt(1 + 0.0139 D*^3) - 1)
        {0.5, 1.31e-6, 0.0664418},    // 10 degree water
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_mm);
        EXPECT_NEAR(mode1_settling_velocity(c.d_mm, c.nu), c.ws, 1e-5 * c.ws);
    }
    // Colder water is more viscous: the same grain settles more slowly.
    EXPECT_LT(mode1_settling_velocity(0.05, 1.79767207e-06), mode1_settling_velocity(0.05, 1.0e-6));
}

TEST(SedimentSetupRules, CardValueGivesModeAndMethod) {
    struct Case {
        int card, mode, method;
    };
    const Case cases[] = {{6, 1, 6}, {1, 1, 1}, {0, 1, 0}, {9, 1, 9}, {10, 2, 0}, {12, 2, 2}, {16, 2, 6}, {17, 2, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        const erosion_choice got = erosion_choice_of(c.card);
        EXPECT_EQ(got.mode, c.mode);
        EXPECT_EQ(got.method, c.method);
    }
}

array1d<double> diameters(const std::vector<double>& mm) {
    array1d<double> d;
    d.assign_zero(mm.size());
    for (std::size_t c = 0; c < mm.size(); ++c) d[static_cast<std::ptrdiff_t>(c) + 1] = mm[c];
    return d;
}

TEST(SedimentSetupRules, WashClassesComeFirstInClassOrderThenSand) {
    struct Case {
        std::vector<double> mm;
        int nsand, nwash;
        std::vector<int> order;
    };
    // Threshold 0.0625 mm: a class exactly at it is sand.
    const Case cases[] = {
        {{0.5, 0.01, 0.0625, 0.002}, 2, 2, {2, 4, 1, 3}},
        {{0.01, 0.002, 0.03}, 0, 3, {1, 2, 3}},
        {{2.0, 0.0625}, 2, 0, {1, 2}},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.mm.size());
        array1d<int> order;
        const class_split split = split_size_classes(diameters(c.mm), n, 0.0625, order);
        EXPECT_EQ(split.nsand, c.nsand);
        EXPECT_EQ(split.nwash, c.nwash);
        ASSERT_EQ(order.extent(), c.order.size() + 1);
        for (int k = 1; k <= n; ++k) EXPECT_EQ(order[k], c.order[static_cast<std::size_t>(k) - 1]) << "position " << k;
    }
}

}  // namespace
}  // namespace zorva
