// Fixed-exponent powers of the channel hydraulics, cheaper than the general
// library calls in the routing's inner loops. Used by the section geometry.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace zorva {

// x^(-1/3) for a normal positive x: a first guess from the exponent bits (the
// exponent divided by minus three), then three third-order Newton steps with
// multiplications only, to within a unit or two in the last place.
inline double inverse_cube_root_normal(double x) {
    constexpr std::uint64_t guess_offset = 0x553EF0FF289DD796ull;
    double r = std::bit_cast<double>(guess_offset - std::bit_cast<std::uint64_t>(x) / 3);
    for (int step = 0; step < 3; ++step) {
        const double t = 1.0 - x * (r * r * r);
        r += r * t * (1.0 / 3.0 + t * (2.0 / 9.0));
    }
    return r;
}

inline bool normal_positive(double x) { return x >= DBL_MIN && x <= DBL_MAX; }

// Cube root; zero, subnormal, negative and non-finite values take the library's path.
inline double cube_root(double x) {
    if (!normal_positive(x)) return std::cbrt(x);
    const double r = inverse_cube_root_normal(x);
    return x * r * r;
}

// r to the power 2/3 (the hydraulic radius term of Manning's formula).
inline double two_thirds_power(double r) {
    return normal_positive(r) ? r * inverse_cube_root_normal(r) : std::cbrt(r * r);
}

}  // namespace zorva
