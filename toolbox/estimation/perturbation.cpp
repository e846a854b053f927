// Trial values of the finite-difference Jacobian; see perturbation.h.
#include "toolbox/estimation/perturbation.h"

#include <cmath>

namespace toolbox {

// Computes parameter values slightly off PARVAL for finite differences, in stored space.
// ForwardTrialValue and ThreePointValues take their steps from OffsetValue, 1 or 2 percent of the
// natural value, and choose the side from ATUPPER, ATLOWER and the bounds. Their result is false
// when no usable distinct points come out, so callers must check it before dividing by a
// difference.
double OffsetValue(const Parameter& p, double f) {
    const double v = p.PARVAL;
    if (p.PARTRANS != "log") return v == 0.0 ? f : v + f * std::fabs(v);
    const double n = std::pow(10.0, v);
    const double t = std::log10(n + f * n);
    // When 10^v underflows to 0 or overflows, the logarithm is not finite; the same step is then
    // added directly, so v = -400 with f = 0.01 gives about -399.9957.
    return std::isfinite(t) ? t : v + std::log10(1.0 + f);
}

bool ForwardTrialValue(const Parameter& p, double& t) {
    const double v = p.PARVAL;
    bool upward = false;
    if (p.ATUPPER) {
        t = OffsetValue(p, -0.01);
        if (t < p.PARLBND) t = p.PARLBND;
    } else {
        t = OffsetValue(p, 0.01);
        upward = true;
        if (t > p.PARUBND) {
            t = OffsetValue(p, -0.01);
            upward = false;
        }
    }
    // Clamping to a bound or rounding can leave t equal to v, a zero step. The opposite side is
    // then tried, but only accepted within the bounds.
    if (t != v) return true;
    const double other = OffsetValue(p, upward ? -0.01 : 0.01);
    if (other == v || other < p.PARLBND || other > p.PARUBND) return false;
    t = other;
    return true;
}

bool ThreePointValues(const Parameter& p, double& t1, double& t2) {
    if (p.ATUPPER) {
        t1 = OffsetValue(p, -0.01);
        t2 = OffsetValue(p, -0.02);
    } else if (p.ATLOWER) {
        t1 = OffsetValue(p, 0.01);
        t2 = OffsetValue(p, 0.02);
    } else {
        t1 = OffsetValue(p, 0.01);
        t2 = OffsetValue(p, -0.01);
        // With v = 100 and an upper bound of 100.5, the point 101 is out of range, so both points
        // move below: 99 and 98.
        if (t1 > p.PARUBND) {
            t1 = OffsetValue(p, -0.01);
            t2 = OffsetValue(p, -0.02);
        }
        if (t2 < p.PARLBND) {
            t2 = OffsetValue(p, 0.01);
            t1 = OffsetValue(p, 0.02);
        }
    }
    const double v = p.PARVAL;
    return t1 != v && t2 != v && t1 != t2;
}

}  // namespace toolbox
