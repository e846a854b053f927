// Weirs, culverts, the barrel geometry, the circular critical depth and the
// root search of the structure links.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "model/core/error_record.h"
#include "model/process/channel_structures.h"

namespace {

using zorva::structure_element;

// Sets the crest level, the length and a coefficient for each flow direction, the values from
// which the expected weir flows are worked out. Members not set here keep their defaults.
structure_element weir(double crest, double length, double forward, double reverse) {
    structure_element e;
    e.type = zorva::structure_type::weir;
    e.upinvert = crest;
    e.length = length;
    e.disch_coeff_forward = forward;
    e.disch_coeff_reverse = reverse;
    return e;
}

TEST(ChannelStructures, WeirFlowsFreeSubmergedAndBackwards) {
    const structure_element e = weir(10.0, 4.0, 0.6, 0.5);
    // Free flow is C (2/3) L sqrt(2g h^3 / 3): 19.62 is 2g and 0.125 is the head of 0.5 m cubed,
    // so the result is about 1.447 m3/s.
    const double free_flow = 0.6 * (2.0 / 3.0) * 4.0 * std::sqrt(19.62 * 0.125 / 3.0);  // head 0.5 m
    // The submerged rows use C L h2 sqrt(2g dh), with h2 the lower level above the crest. Below 1
    // cm of difference the root gives way to dh sqrt(2g / 0.01), which is where 1962 comes from.
    // Both forms give 0.443 m/s at dh = 0.01, so the flow has no jump there and falls linearly to
    // zero at equal levels.
    struct {
        double h1, h2, q;
    } const cases[] = {
        {9.0, 9.5, 0.0},                                                // both below the crest
        {10.5, 9.0, free_flow},                                         // tailwater below the crest: free
        {9.0, 10.5, -0.5 / 0.6 * free_flow},                            // reverse flow uses the reverse coefficient
        {10.5, 10.45, 0.6 * 4.0 * 0.45 * std::sqrt(19.62 * 0.05)},      // submerged
        {10.5, 10.495, 0.6 * 4.0 * 0.495 * 0.005 * std::sqrt(1962.0)},  // submerged, below 1 cm of difference
        {10.5, 10.5, -0.5 * 4.0 * 0.5 * 0.0 * std::sqrt(1962.0)},       // equal levels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h1 << " -> " << c.h2);
        EXPECT_NEAR(zorva::weir_flow(e, c.h1, c.h2), c.q, 1e-12);
    }
}

TEST(ChannelStructures, BarrelGeometry) {
    // The full circle is compared with this shortened value to 1e-12, while the half-full one
    // needs the exact pi. The two differ by about 5e-8, so swapping them would fail the test.
    const double pi = 3.1415926;
    const zorva::barrel_section half = zorva::culv_section_geom(1, 2.0, 1.0, 0.0);
    EXPECT_NEAR(half.area, std::acos(-1.0) / 2.0, 1e-12);
    EXPECT_NEAR(half.perimeter, std::acos(-1.0), 1e-12);
    EXPECT_NEAR(half.top_width, 2.0, 1e-12);
    // A depth of 2.5 in a barrel 2.0 high counts as full. No free surface is left, hence the top
    // width of exactly 0.
    const zorva::barrel_section full = zorva::culv_section_geom(1, 2.0, 2.5, 0.0);
    EXPECT_NEAR(full.area, pi, 1e-12);
    EXPECT_EQ(full.top_width, 0.0);
    // For the box the last argument is the width: 3.0 x 0.5 gives the area, and the bed plus two
    // wetted sides, 3.0 + 2 x 0.5, gives the perimeter.
    const zorva::barrel_section box = zorva::culv_section_geom(3, 2.0, 0.5, 3.0);
    EXPECT_DOUBLE_EQ(box.area, 1.5);
    EXPECT_DOUBLE_EQ(box.perimeter, 4.0);
    EXPECT_DOUBLE_EQ(box.top_width, 3.0);
    EXPECT_NEAR(zorva::culv_flow_area(2.0, 1.0), half.area, 1e-12);
}

TEST(ChannelStructures, CriticalDepthSatisfiesTheCriticalFlowCondition) {
    for (double q : {0.01, 0.5, 2.0, 8.0}) {
        SCOPED_TRACE(q);
        double yc = 0.0;
        ASSERT_TRUE(zorva::crit_calc(1.5, q, yc));
        const zorva::barrel_section g = zorva::culv_section_geom(1, 1.5, yc, 0.0);
        // At critical depth Q^2 T = g A^3, rearranged here as A^1.5 / sqrt(T) = Q / sqrt(g). The
        // tolerance scales with q so that the smallest flow is held as tightly as the largest.
        EXPECT_NEAR(std::pow(g.area, 1.5) / std::sqrt(g.top_width), q / std::sqrt(9.81), 1e-6 * q);
    }
}

double square_minus_two(double x, void*) { return x * x - 2.0; }
// Changes sign at 1 without ever being zero, so a search can only narrow its bracket and never hit
// an exact root.
double step_at_one(double x, void*) { return x < 1.0 ? -1.0 : 1.0; }

TEST(ChannelStructures, RootSearchFindsBracketsAndKeepsTheBestWhenOutOfSteps) {
    // 6e-08 relative precision
    EXPECT_NEAR(zorva::zbrent(square_minus_two, nullptr, 0.0, 5.0, 1e-10), std::sqrt(2.0), 3e-7);
    testing::internal::CaptureStdout();
    // The function is 2 at one end and 23 at the other, so no sign change is bracketed and the
    // search reports it and returns 0.
    EXPECT_EQ(zorva::zbrent(square_minus_two, nullptr, 2.0, 5.0, 1e-6), 0.0);
    // A step far inside a huge bracket: halving cannot reach it in the steps allowed.
    const double best = zorva::zbrent(step_at_one, nullptr, 0.0, 1e300, 1e-6);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Root must be bracketed in ZBRENT"), std::string::npos);
    EXPECT_NE(out.find("Maximum number of iterations exceeded in ZBRENT"), std::string::npos);
    EXPECT_GE(best, 1.0);  // an end of the last bracket, never the old -1.0
}

structure_element culvert(int type, double length) {
    structure_element e;
    e.type = type;
    e.length = length;
    e.upinvert = 10.0;
    e.downinvert = 9.9;
    e.width = 1.0;
    e.height = 1.5;
    e.rough_coeff = 0.015;
    e.disch_coeff_forward = e.disch_coeff_reverse = 0.8;
    e.culvert_coeff = 0.9;
    return e;
}

TEST(ChannelStructures, CulvertCases) {
    using zorva::structure_type::oval_culvert;
    using zorva::structure_type::rect_culvert;
    using zorva::structure_type::round_culvert;
    // The sign of the code carries the flow direction. The code and the flow are listed separately
    // because the arch row reports code 2 and still passes no water.
    struct {
        const char* what;
        int type;
        double length, h1, h2;
        int code;
        bool flows;
    } const cases[] = {
        {"both levels below the inverts", round_culvert, 10.0, 9.5, 9.0, 0, false},
        {"arch under inlet control", oval_culvert, 10.0, 10.8, 9.0, 2, false},
        {"box under inlet control", rect_culvert, 10.0, 10.8, 9.0, 2, true},
        {"circular under inlet control", round_culvert, 10.0, 10.8, 9.0, 2, true},
        {"submerged outlet", round_culvert, 20.0, 12.0, 11.5, 4, true},
        {"reverse flow", round_culvert, 20.0, 11.5, 12.0, -4, true},
        {"long mild full barrel", round_culvert, 100.0, 11.6, 9.0, 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const structure_element e = culvert(c.type, c.length);
        const zorva::culvert_flow r = zorva::culv_flow(e, c.h1, c.h2, 1, 3);
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.q != 0.0, c.flows) << r.q;
        if (c.flows) {
            EXPECT_EQ(r.q > 0.0, c.code > 0);
        }
        // A NaN differs from 0.0 and would pass as flowing above, so finiteness needs its own
        // check.
        EXPECT_TRUE(std::isfinite(r.q));
    }
}

TEST(ChannelStructures, ZeroLengthCulvertPassesNothingAndStopsTheRun) {
    testing::internal::CaptureStdout();
    // The upstream level of 11.0 stands above the inlet invert of 10.0, so the zero flow comes
    // from the length and not from a lack of head.
    const zorva::culvert_flow r = zorva::culv_flow(culvert(zorva::structure_type::round_culvert, 0.0), 11.0, 9.0, 7, 3);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.q, 0.0);
    EXPECT_TRUE(zorva::err_rec.fatal);
    EXPECT_NE(out.find("in culvert number 7 is 0.0"), std::string::npos);
    // The error record is global, and a fatal flag left set would carry over into later tests.
    zorva::clear_error(zorva::err_rec);
}

}  // namespace
