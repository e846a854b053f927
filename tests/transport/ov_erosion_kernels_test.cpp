// Tests of the overland erosion kernels on small hand-made planes: settling
// velocities, the capacity of one face by each method, detachment from the
// deposited pool and from the soil, and the moves of the routing pass.
#include "model/transport/ov_erosion_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "model/transport/sediment_settling.h"
#include "tests/transport/ov_erosion_fixture.h"

namespace {

using namespace zorva::erosion_kernels;
using ov_erosion_testing::erosion_plane;

TEST(OvErosionSettling, VelocitiesOfBothFormulasMatchHandValues) {
    struct Case {
        double d_mm, ws;
    };
    // Stokes' law up to 0.1 mm (the boundary included), the drag form above.
    const Case cases[] = {
        {0.01, 8.9925e-05}, {0.1, 8.9925e-03}, {0.5, 0.07034658824664015}, {2.0, 0.16574961916699332}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_mm);
        EXPECT_NEAR(zorva::mode1_settling_velocity(c.d_mm, 1e-6), c.ws, 1e-12 * c.ws);
    }
}

// One face: friction slope 0.02, 5 cm deep, 0.01 m2/s, a minute over 10 m cells.
capacity_inputs face_inputs(int method, const double* fractions, const double* diameter, const double* gravity) {
    capacity_inputs c;
    c.method = method;
    c.nclasses = 2;
    c.source_fractions = fractions;
    c.class_diameter = diameter;
    c.specific_gravity = gravity;
    c.dt = 60.0;
    c.dx = 10.0;
    c.a = 0.5;
    c.b = 1.2;
    c.crit = 0.0001;
    c.factor = 0.8;
    return c;
}

TEST(OvErosionCapacity, EachMethodMatchesHandValues) {
    double fractions[3 * pool_stride] = {};
    fractions[1 * pool_stride + soil_fraction] = 0.6;
    fractions[2 * pool_stride + soil_fraction] = 0.4;
    const double diameter[] = {0.0, 0.05, 1.0};
    const double gravity[] = {0.0, 2.65, 2.5};
    const double expected[] = {0.0,
                               0.055556210392413125,   // 1: sum over the soil's classes
                               0.5657822101100543,     // 2
                               0.19817656670220477,    // 3
                               0.2966212367733604,     // 4
                               0.00011728012158603332, // 5
                               1.3671504364278941};    // 6
    for (int method = 1; method <= 6; ++method) {
        SCOPED_TRACE(method);
        const capacity_inputs c = face_inputs(method, fractions, diameter, gravity);
        EXPECT_NEAR(sed_transport_capacity(c, 0.02, 0.05, 0.01), expected[method], 1e-12 * expected[method]);
    }
}

TEST(OvErosionCapacity, FlowBelowThresholdsCarriesNothing) {
    double fractions[3 * pool_stride] = {};
    fractions[1 * pool_stride + soil_fraction] = 1.0;
    const double diameter[] = {0.0, 0.05, 1.0};
    const double gravity[] = {0.0, 2.65, 2.5};
    capacity_inputs c = face_inputs(2, fractions, diameter, gravity);
    EXPECT_EQ(sed_transport_capacity(c, 0.02, 0.05, 9e-7), 0.0);  // unit discharge below 1e-6
    c.crit = 0.0041;                                                 // |V Sf| = 0.004
    EXPECT_EQ(sed_transport_capacity(c, 0.02, 0.05, 0.01), 0.0);
    c.method = 1;  // method 1 takes no excess: at the threshold it still carries
    c.crit = 0.2 * 0.02;
    EXPECT_GT(sed_transport_capacity(c, 0.02, 0.05, 0.01), 0.0);
}

TEST(OvErosionDetachment, RainCoefficientsChangeAtTheClassBounds) {
    struct Case {
        double r, alpha;
    };
    const Case cases[] = {{0.0, 2.69e-08}, {9.999, 2.69e-08}, {10.0, 3.75e-08}, {50.0, 6.12e-08}, {100.0, 1.175e-07}};
    for (const Case& c : cases) EXPECT_EQ(rain_splash_coefficients(c.r).alpha, c.alpha) << c.r;
}

// Rain of 60 mm/h on 1 mm of water (below the critical depth) detaches
// 0.0028381 m3 from a 10 m cell in a minute; a flow 2 cm deep on a slope of
// 0.01 detaches 8.8845e-05 m3 with the default coefficient and exponent.
TEST(OvErosionDetachment, DepositedPoolGivesFirstAndTheSoilTheRest) {
    constexpr double rain_volume = 0.0028381379066846;
    constexpr double flow_volume = 8.884528301886794e-05;
    struct Case {
        const char* name;
        bool rain;
        double deposited;  // m3 in the cell before, split 0.6 / 0.4
    };
    const Case cases[] = {{"rain, bare soil", true, 0.0},
                          {"rain, ample deposit", true, 1.0},
                          {"flow, bare soil", false, 0.0},
                          {"flow, ample deposit", false, 1.0},
                          {"rain, deposit short of it", true, 0.001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        erosion_plane p(1, 1, 2);
        p.view().fractions(1, 1)[soil_fraction] = 0.75;
        p.view().fractions(1, 2)[soil_fraction] = 0.25;
        p.pool(1, 1, deposited_pool) = 0.6 * c.deposited;
        p.pool(1, 2, deposited_pool) = 0.4 * c.deposited;
        const erosion_view v = p.view();
        const double detached = c.rain ? rain_volume : flow_volume;
        if (c.rain)
            rain_detachment(v, 1, 60.0, 0.001, 60.0, rain_splash_coefficients(60.0));
        else
            flow_detachment(v, 1, 0.01, 0.02, 2e-05, 1.0, 0.0);
        const double soil = std::max(detached - c.deposited, 0.0);
        const double soil_share[] = {0.0, 0.75, 0.25};
        const double deposit_share[] = {0.0, 0.6, 0.4};
        for (int k = 1; k <= 2; ++k) {
            SCOPED_TRACE(k);
            const double from_soil = soil * soil_share[k];
            const double from_deposit = soil > 0.0 ? c.deposited * deposit_share[k] : detached * deposit_share[k];
            EXPECT_NEAR(p.pool(1, k, eroded_pool), from_soil, 1e-15);
            EXPECT_NEAR(p.pool(1, k, suspended_pool), from_soil + from_deposit, 1e-15);
            EXPECT_NEAR(p.pool(1, k, deposited_pool), deposit_share[k] * c.deposited - from_deposit, 1e-15);
        }
        EXPECT_NEAR(p.total(1, suspended_pool) + p.total(2, suspended_pool), detached, 1e-15);
    }
}

TEST(OvErosionDetachment, FlowNeedsMoreDepositThanItDetachesOrSoil) {
    erosion_plane p(1, 1, 1);  // no soil fractions: nothing to take from the soil
    p.pool(1, 1, deposited_pool) = 8.884528301886794e-05;
    flow_detachment(p.view(), 1, 0.01, 0.02, 2e-05, 1.0, 0.0);
    EXPECT_EQ(p.pool(1, 1, suspended_pool), 0.0);
    rain_detachment(p.view(), 1, 60.0, 0.001, 60.0, rain_splash_coefficients(60.0));  // more than the deposit
    EXPECT_EQ(p.pool(1, 1, suspended_pool), 0.0);
}

TEST(OvErosionDetachment, FlowShearRisesToTheCellsExponent) {
    const double h = 0.02, sf = 0.01, c = 2e-05;
    for (const double e : {1.0, 1.5, 0.5}) {
        SCOPED_TRACE(e);
        erosion_plane p(1, 1, 1);
        p.pool(1, 1, deposited_pool) = 1.0;  // ample: all of it comes from the deposit
        flow_detachment(p.view(), 1, sf, h, c, e, 0.0);
        const double expected = c * std::pow(9792.342 * h * sf, e) * p.dt * p.dx * p.dx / 2645.23;
        EXPECT_NEAR(p.pool(1, 1, suspended_pool), expected, 1e-12 * expected);
    }
}

// Rain differs from cell to cell (with repeats, a dry cell and every
// coefficient class): each cell erodes as a lone cell under its own rate.
TEST(OvErosionDetachment, EachCellSplashesByItsOwnRain) {
    const double rates[] = {50.0, 50.0, 5.0, 0.0, 120.0, 5.0, 50.0};
    const int n = static_cast<int>(std::size(rates));
    erosion_plane row(1, n, 1);
    row.even_soil();
    for (int i = 1; i <= n; ++i) {
        row.rain[static_cast<std::size_t>(i)] = rates[i - 1];
        row.depth[static_cast<std::size_t>(i)] = 0.002;
    }
    overland_erosion(row.view());
    for (int i = 1; i <= n; ++i) {
        SCOPED_TRACE(i);
        erosion_plane lone(1, 1, 1);
        lone.even_soil();
        lone.rain[1] = rates[i - 1];
        lone.depth[1] = 0.002;
        overland_erosion(lone.view());
        EXPECT_EQ(row.pool(i, 1, eroded_pool), lone.pool(1, 1, eroded_pool));
        EXPECT_EQ(row.pool(i, 1, eroded_pool) > 0.0, rates[i - 1] > 0.0);
    }
}

// Two cells side by side (or one above the other) with one face between
// them, no rain and practically no flow detachment: cell 1 is the source.
erosion_plane face_pair(bool across, int classes) {
    erosion_plane p(across ? 1 : 2, across ? 2 : 1, classes);
    for (int i = 1; i <= 2; ++i) {
        p.depth[i] = 0.05;
        p.detach_coef[i] = 1e-30;
    }
    (across ? p.slope_x : p.slope_y)[1] = 0.02;
    (across ? p.flux_x : p.flux_y)[1] = 0.01 * p.dx;  // 0.01 m2/s
    return p;
}

// Method 2 on that face, with factor 1 and no threshold.
constexpr double face_capacity = 0.5657822101100543 / (0.8 * 0.975);

// The capacity of the pair's face exactly as the routing computes it.
double pair_capacity(erosion_plane& p) {
    return sed_transport_capacity(capacity_inputs_of(p.view(), 1), 0.02 + 1e-20, 0.05, 0.01);
}

TEST(OvErosionRouting, CapacityTakesSuspendedThenDepositedThenAll) {
    struct Case {
        const char* name;
        double suspended, deposited;  // of the source, as multiples of the capacity
        double to_suspended, to_deposited;
        bool exhausted;
    };
    const Case cases[] = {{"within the suspended", 2.0, 1.0, 1.0, 0.0, false},
                          {"equal to the suspended", 1.0, 1.0, 1.0, 0.0, false},
                          {"equal to both pools", 0.5, 0.5, 0.5, 0.5, false},
                          {"beyond both pools", 0.25, 0.25, 0.5, 0.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        erosion_plane p = face_pair(true, 2);
        const double k_cap = pair_capacity(p);
        EXPECT_NEAR(k_cap, face_capacity, 1e-12);
        const double share[] = {0.0, 0.5, 0.5};  // halves keep the sums exact
        for (int k = 1; k <= 2; ++k) {
            p.pool(1, k, suspended_pool) = c.suspended * k_cap * share[k];
            p.pool(1, k, deposited_pool) = c.deposited * k_cap * share[k];
        }
        overland_erosion(p.view());
        EXPECT_NEAR(p.cap_x[1], k_cap, 1e-12);
        EXPECT_EQ(p.exhausted, c.exhausted ? 7 : 0);
        for (int k = 1; k <= 2; ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(p.pool(2, k, suspended_pool), c.to_suspended * k_cap * share[k], 1e-9);
            EXPECT_NEAR(p.pool(2, k, deposited_pool), c.to_deposited * k_cap * share[k], 1e-9);
            const double moved = (c.to_suspended + c.to_deposited) * k_cap * share[k];
            EXPECT_NEAR(p.qsmax[1 * 3 + static_cast<std::size_t>(k)], moved / p.dt, 1e-9);
            EXPECT_NEAR(p.pool(1, k, suspended_pool) + p.pool(1, k, deposited_pool) + moved,
                        (c.suspended + c.deposited) * k_cap * share[k], 1e-9);
        }
        EXPECT_NEAR(p.qsconc[2 * 3], c.to_suspended * k_cap, 1e-9);
        EXPECT_NEAR(p.qsvol[2 * 3], c.to_deposited * k_cap, 1e-9);
    }
}

TEST(OvErosionRouting, SettlingByFaceDirection) {
    // Without flow a face towards the next column lets the source's whole
    // suspended load settle in the source; one towards the next row lets nothing settle.
    for (bool across : {true, false}) {
        SCOPED_TRACE(across ? "across" : "down");
        erosion_plane p = face_pair(across, 1);
        (across ? p.flux_x : p.flux_y)[1] = 0.0;
        p.settling[1] = 0.001;
        p.pool(1, 1, suspended_pool) = 1.0;
        overland_erosion(p.view());
        EXPECT_EQ(p.pool(1, 1, deposited_pool), across ? 1.0 : 0.0);
        EXPECT_EQ(p.pool(2, 1, suspended_pool) + p.pool(2, 1, deposited_pool), 0.0);
    }
    // With flow down the column the carried load settles in the destination
    // by the source's flow: fraction 1 - exp(-ws dx / (h u)), h u = 0.01 m2/s.
    erosion_plane p = face_pair(false, 1);
    p.settling[1] = 0.001;
    p.pool(1, 1, suspended_pool) = 1.0;
    overland_erosion(p.view());
    const double carried = face_capacity;
    const double settled = carried * (1.0 - std::exp(-0.001 * 10.0 / 0.01));
    EXPECT_NEAR(p.pool(1, 1, suspended_pool), 1.0 - carried, 1e-12);
    EXPECT_NEAR(p.pool(2, 1, deposited_pool), settled, 1e-12);
    EXPECT_NEAR(p.pool(2, 1, suspended_pool), carried - settled, 1e-12);
}

// A 5 x 5 plane whose water runs from both edges towards the middle row (the
// middle column when `across`) and on along it, the two halves mirror images
// of each other: depths, bed slopes and face discharges. Every cell holds the
// same suspended and deposited sediment, half of each class; nothing settles
// and every face carries less than its source holds, so the moves commute and
// the pass keeps the mirror whatever the cell order.
erosion_plane converging_plane(bool across) {
    erosion_plane p(5, 5, 2);
    p.dt = 1.0;
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c) {
            const int i = (r - 1) * 5 + c;
            const int a = across ? c : r;  // position across the mirror line
            const int b = across ? r : c;  // position along it
            const int from_middle = std::abs(a - 3);
            p.depth[i] = 0.03 + 0.002 * b + 0.004 * from_middle;
            p.detach_coef[i] = 1e-30;
            // Face towards a + 1: runs towards the middle, as much as its mirror face 5 - a.
            const double towards = a < 3 ? 1.0 : -1.0;
            (across ? p.slope_x : p.slope_y)[i] = 0.02 * towards;
            (across ? p.flux_x : p.flux_y)[i] = a < 5 ? towards * 0.05 * std::min(a, 5 - a) * (1.0 + 0.1 * b) : 0.0;
            (across ? p.slope_y : p.slope_x)[i] = 0.01;
            (across ? p.flux_y : p.flux_x)[i] = b < 5 ? 0.01 * (1 + from_middle) + 0.002 * b : 0.0;
            for (int k = 1; k <= 2; ++k) p.pool(i, k, suspended_pool) = p.pool(i, k, deposited_pool) = 0.5;
        }
    return p;
}

TEST(OvErosionRouting, PlaneMirroredAboutTheMiddleLineStaysMirrored) {
    // The faces whose water runs against the cell order carry what their own
    // discharge and slope can carry, as their mirror faces do.
    for (bool across : {false, true}) {
        SCOPED_TRACE(across ? "mirrored about the middle column" : "mirrored about the middle row");
        erosion_plane p = converging_plane(across);
        const auto cell = [across](int a, int b) { return across ? (b - 1) * 5 + a : (a - 1) * 5 + b; };
        for (int step = 0; step < 3; ++step) overland_erosion(p.view());
        EXPECT_GT(p.pool(cell(3, 5), 1, suspended_pool), 0.55);  // the middle line gathers sediment
        for (int a = 1; a <= 2; ++a)
            for (int b = 1; b <= 5; ++b) {
                SCOPED_TRACE(testing::Message() << "line " << a << " and its mirror, position " << b);
                const int i = cell(a, b), m = cell(6 - a, b);
                for (int k = 1; k <= 2; ++k) {
                    EXPECT_NEAR(p.pool(i, k, suspended_pool), p.pool(m, k, suspended_pool), 1e-12);
                    EXPECT_NEAR(p.pool(i, k, deposited_pool), p.pool(m, k, deposited_pool), 1e-12);
                }
                // A face's capacity is kept by its source cell.
                const std::vector<double>& cap = across ? p.cap_x : p.cap_y;
                EXPECT_GT(cap[static_cast<std::size_t>(i)], 0.0);
                EXPECT_NEAR(cap[static_cast<std::size_t>(i)], cap[static_cast<std::size_t>(m)], 1e-15);
            }
    }
}

}  // namespace
