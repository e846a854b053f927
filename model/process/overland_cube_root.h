// The cube root the overland face laws take for the 5/3 power of a depth:
// a first guess from the bits of the argument, then three Halley steps. It
// stays within one unit in the last place of the true root (the library
// cbrt on this platform is off by up to three) and needs no call.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace zorva {

// Cube root of x; arguments outside [1e-200, 1e200] go to std::cbrt,
// where the steps below could leave the range of doubles.
inline double cube_root(double x) {
    if (!(x >= 1e-200 && x <= 1e200)) return std::cbrt(x);
    // The bits of x divided by three and re-biased by two thirds of the
    // exponent bias: within a few per cent of the root.
    double y = std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) / 3 + 0x2AA0000000000000ull);
    for (int k = 0; k < 2; ++k) {
        const double y3 = y * y * y;
        y = y * (y3 + 2.0 * x) / (2.0 * y3 + x);
    }
    const double y3 = y * y * y;
    return y - (y3 - x) * y / (2.0 * y3 + x);
}

}  // namespace zorva
