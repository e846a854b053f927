// Settling velocities and per-class transport capacities of the size classes
// that travel as constituents, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "model/transport/ov_sed_classes_kernels.h"

namespace zorva::sed_classes {
namespace {

TEST(OvSedClassSettling, StokesUpToATenthOfAMillimetreAndTheDimensionlessFormAbove) {
    struct row {
        double d_mm, G, ws;
    };
    // nu = 1e-6 m2/s. Up to 0.1 mm: (G-1) 9.81 d^2 / (18 nu), e.g. 1.65 x 9.81 x
    // (5e-5)^2 / 1.8e-5. Above: D* = d ((G-1) 9.81 / nu^2)^0.3333333 and
    // ws = 8 nu / d (sqrt(1 + 0.0139 D*^3) - 1).
    const row rows[] = {
        {0.05, 2.65, 2.248125e-3},
        {0.1, 2.65, 8.9925e-3},   // the bound is still Stokes
        {0.05, 1.5, 6.8125e-4},   // the class's own specific gravity
        {0.3, 2.65, 0.04426253107454566},
        {1.0, 2.65, 0.11226415344428128},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.d_mm);
        EXPECT_NEAR(settling_velocity(r.d_mm, r.G, 1e-6), r.ws, 1e-9 * r.ws);
    }
}

TEST(OvSedClassCapacity, EachMethodPerUnitAreaAndTimeWithFactorAndExcessRatio) {
    // One class of 0.5 mm at G = 2.65; depth 0.02 m, unit discharge 0.01 m2/s
    // (V = 0.5 m/s), friction slope 0.05, 10 m cells, a = 0.3, b = 1.2,
    // critical stream power 0.005 (R = 0.8), factor 2. tau = 9.792342,
    // omega = 4.896171.
    const double diameter[] = {0.0, 0.5};
    const double gravity_of[] = {0.0, 2.65};
    ov_sed_view v;
    v.class_diameter = diameter;
    v.specific_gravity = gravity_of;
    struct row {
        int method;
        double capacity;
    };
    const row rows[] = {
        {1, 39.23928079043121},   // 0.05 dx V^2 (Sf h)^1.5 / ((G-1)^2 d sqrt(g)) x G 998200 / dx^2 x 2 x 0.8
        {2, 2138.21747608069},    // 25500 Sf^1.6667 q^2.035 / (dx 1.102e-6) x 2 x 0.8
        {3, 322.90080674357023},  // a omega^b 1000 / dx x 2 x 0.8
        {4, 837.4966459330545},   // a (omega^1.5)^b 1000 / dx x 2 x 0.8
        {5, 0.005738114998740222},  // a |V Sf|^b x 2 x 0.8, no 1000 / dx
        {6, 741.8312510671092},   // a tau^b 1000 / dx x 2 x 0.8
        {0, 0.0},                 // no such method: nothing carried
        {7, 0.0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.method);
        const double cap = sed_transport_capacity_class(v, r.method, 1, 0.05, 0.02, 0.01, 10.0, 0.3, 1.2, 0.005, 2.0);
        EXPECT_NEAR(cap, r.capacity, 1e-9 * r.capacity);
    }
    // Negative discharge and slope carry by magnitude.
    EXPECT_NEAR(sed_transport_capacity_class(v, 3, 1, -0.05, 0.02, -0.01, 10.0, 0.3, 1.2, 0.005, 2.0),
                322.90080674357023, 1e-9 * 322.9);
}

TEST(OvSedClassCapacity, SlowFlowOrStreamPowerBelowTheCriticalCarriesNothing) {
    const double diameter[] = {0.0, 0.5};
    const double gravity_of[] = {0.0, 2.65};
    ov_sed_view v;
    v.class_diameter = diameter;
    v.specific_gravity = gravity_of;
    for (int method = 1; method <= 6; ++method) {
        SCOPED_TRACE(method);
        EXPECT_EQ(sed_transport_capacity_class(v, method, 1, 0.05, 0.02, 9e-7, 10.0, 0.3, 1.2, 0.0, 1.0), 0.0);
        EXPECT_EQ(sed_transport_capacity_class(v, method, 1, 0.05, 0.02, 0.01, 10.0, 0.3, 1.2, 0.03, 1.0), 0.0);
        EXPECT_EQ(sed_transport_capacity_class(v, method, 1, 0.0, 0.02, 0.01, 10.0, 0.3, 1.2, 0.0, 1.0), 0.0);
    }
}

}  // namespace
}  // namespace zorva::sed_classes
