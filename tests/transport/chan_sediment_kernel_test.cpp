// The channel sediment formulas against hand values: Yang's sand transport
// rate, the break-point section at a depth, the bed elevation of a node
// holding a sand volume.
#include <gtest/gtest.h>

#include <cmath>

#include "model/transport/chan_sediment_kernels.h"

namespace {

using namespace zorva::chan_sed;

constexpr double nu = 1.0e-6;

TEST(ChanSedimentFormulas, YangRateOfOneNode) {
    // Threshold 0.2 mm: w = 0.026932064 m/s. Hand values from the fall
    // velocity, the critical velocity ratio and the concentration equation.
    struct row {
        double d_mm, v, r, slope, q, rate;
    };
    const row rows[] = {
        {0.2, 1.0, 0.4, 0.002, 2.0, 0.0021040045279598647},   // Re* = 17.7: logarithmic ratio
        {2.0, 1.5, 0.8, 0.004, 3.0, 0.0037680797155165927},   // Re* = 354: ratio 2.05
        {2.0, -1.5, 0.8, 0.004, -3.0, 0.0037680797155165927}, // reverse flow carries the same
        {0.2, 0.05, 0.4, 0.002, 2.0, 0.0},                    // |V| / w below the critical ratio
        {0.01, 1.0, 0.4, 0.002, 2.0, 0.0},                    // Re* = 0.89, below 1.2
    };
    for (const row& c : rows) {
        const fall f = threshold_fall(c.d_mm, nu);
        EXPECT_NEAR(yang_sand_rate(f, nu, c.v, c.r, c.slope, c.q), c.rate, 1e-12 + 1e-9 * c.rate) << c.d_mm;
    }
    EXPECT_NEAR(threshold_fall(0.2, nu).w, 0.02693206409541087, 1e-12);
}

TEST(ChanSedimentFormulas, BreakPointSectionAtDepth) {
    // One table of three rows 0.5 m apart; perimeter = top width + xp.
    double dy[2] = {0.0, 0.5};
    int npts[2] = {0, 3};
    double area_rows[4][2] = {{0, 0}, {0, 1.0}, {0, 2.5}, {0, 4.5}};
    double tw_rows[4][2] = {{0, 0}, {0, 3.0}, {0, 4.0}, {0, 5.0}};
    double p_rows[4][2] = {{0, 0}, {0, 0.2}, {0, 0.4}, {0, 0.6}};
    const double* xarea[4] = {area_rows[0], area_rows[1], area_rows[2], area_rows[3]};
    const double* xtw[4] = {tw_rows[0], tw_rows[1], tw_rows[2], tw_rows[3]};
    const double* xp[4] = {p_rows[0], p_rows[1], p_rows[2], p_rows[3]};
    const double below = std::pow(0.5, 5.0 / 3.0);
    struct row {
        double h, area, perimeter;
    };
    const row rows[] = {
        {0.25, 1.0 * below, 3.2 * below},  // below the first row: 5/3 power
        {0.75, 1.75, 3.8},                 // between rows 1 and 2
        {1.25, 3.5, 5.0},                  // between rows 2 and 3
        {1.5, 4.5, 5.6},                   // at the last row
        {1.75, 5.5, 6.2},                  // beyond it: extrapolated from rows 2 and 3
    };
    for (const row& c : rows) {
        double a = 0.0, p = 0.0;
        chan_sed_interp(1, dy, npts, xarea, xtw, xp, c.h, a, p);
        EXPECT_NEAR(a, c.area, 1e-12) << c.h;
        EXPECT_NEAR(p, c.perimeter, 1e-12) << c.h;
    }
}

TEST(ChanSedimentFormulas, BedElevationFollowsTheSandVolume) {
    const double b = 4.0, z = 1.5, eros = 0.1, dx = 100.0, p = 0.4, bel = 10.0;
    const double full = (1.0 - p) * eros * b * dx;
    EXPECT_DOUBLE_EQ(bed_elevation(full, bel, b, z, eros, dx, p), bel);
    // Deposits: the bed rises by the height of a trapezoid of the deposited
    // section over the bottom width, b d + z d^2 = volume / (dx (1 - p)).
    for (double extra : {0.6, 6.0, 60.0}) {
        const double d = bed_elevation(full + extra, bel, b, z, eros, dx, p) - bel;
        EXPECT_GT(d, 0.0);
        EXPECT_NEAR(b * d + z * d * d, extra / (dx * (1.0 - p)), 1e-12) << extra;
    }
    // Erosion lowers the bed by the section width, down to the layer's bottom.
    EXPECT_NEAR(bed_elevation(full - 6.0, bel, b, z, eros, dx, p), bel - 6.0 / (dx * (1.0 - p) * b), 1e-12);
    EXPECT_DOUBLE_EQ(bed_elevation(0.0, bel, b, z, eros, dx, p), bel - eros);
    EXPECT_DOUBLE_EQ(bed_elevation(-5.0, bel, b, z, eros, dx, p), bel - eros);
    // A rectangular section (no side slope) rises like a layer.
    EXPECT_NEAR(bed_elevation(full + 6.0, bel, b, 0.0, eros, dx, p), bel + 6.0 / (dx * (1.0 - p) * b), 1e-12);
    // More sand never lowers the bed.
    double last = bed_elevation(0.0, bel, b, z, eros, dx, p);
    for (double v = 0.5; v < 3.0 * full; v += 0.5) {
        const double e = bed_elevation(v, bel, b, z, eros, dx, p);
        EXPECT_GE(e, last - 1e-12) << v;
        last = e;
    }
}

}  // namespace
