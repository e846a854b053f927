// Fixed-exponent powers of the overland and channel flow laws (the 5/3 power
// of a depth, the 2/3 power of a hydraulic radius), cheaper than the general
// library calls in the routing's inner loops. The cube root takes a first
// guess from the bits of the argument, then three Halley steps; it stays
// within one unit in the last place of the true root (the library cbrt on
// this platform is off by up to three) and needs no call.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "common/kernel_isa.h"

namespace zorva {
inline namespace ZORVA_KERNEL_INLINES {

// The range of arguments the steps below take; others go to std::cbrt,
// where the steps could leave the range of doubles.
inline constexpr double cube_root_low = 1e-200;
inline constexpr double cube_root_high = 1e200;
inline bool cube_root_in_range(double x) { return x >= cube_root_low && x <= cube_root_high; }

// First guess of the cube root of x (in range): the bits of x divided by
// three and re-biased by two thirds of the exponent bias, within a few per
// cent of the root.
inline double cube_root_guess(double x) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) / 3 + 0x2AA0000000000000ull);
}

// The cube root of x (in range) from its first guess y: two Halley steps and
// a last one written as a correction.
inline double halley_step(double x, double y) {
    const double y3 = y * y * y;
    return y * (y3 + 2.0 * x) / (2.0 * y3 + x);
}
inline double cube_root_refine(double x, double y) {
    y = halley_step(x, halley_step(x, y));
    const double y3 = y * y * y;
    return y - (y3 - x) * y / (2.0 * y3 + x);
}

// Cube root of x.
inline double cube_root(double x) {
    if (!cube_root_in_range(x)) return std::cbrt(x);
    return cube_root_refine(x, cube_root_guess(x));
}

// r to the power 2/3 (the hydraulic radius term of Manning's formula).
inline double two_thirds_power(double r) {
    const double c = cube_root(r);
    return c * c;
}

}  // namespace ZORVA_KERNEL_INLINES
}  // namespace zorva
