// Natural logarithm and exponential for the soil-water relations, written
// without calls, tables or branches, so that loops over a column's nodes that
// take them run several nodes at a time. Both stay within about one unit in
// the last place: the logarithm reduces its argument to a mantissa m in
// [sqrt(1/2), sqrt(2)) and sums the series of 2 atanh((m-1)/(m+1)); the
// exponential reduces by multiples of ln 2 and sums the Taylor series of the
// remainder, then scales by two powers of two (so results below the normal
// range round once).
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

#include "common/kernel_isa.h"

namespace zorva {
inline namespace ZORVA_KERNEL_INLINES {

namespace soil_powers_detail {

// ln 2 split so that k * ln2_high is exact for every exponent k of a double.
inline constexpr double ln2_high = 0x1.62e42p-1;
inline constexpr double ln2_low = 0x1.fdf473de6af28p-22;
inline constexpr double inv_ln2 = 0x1.71547652b82fep+0;

// The double whose bits are 2^52 + n for 0 <= n < 2^52, less 2^52: n exactly.
inline double small_integer(std::uint64_t n) {
    return std::bit_cast<double>(0x4330000000000000ull | n) - 0x1p52;
}

// 2^e for -1022 <= e <= 1023.
inline double power_of_two(std::int64_t e) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
}

// 2 atanh(s) - 2 s = 2 s (z/3 + z^2/5 + ... + z^10/21), z = s^2, written as
// z P(z) with the series' coefficients; |s| < 0.1716 leaves the terms beyond
// below 1e-17 of the sum. P is summed in pairs of terms (Estrin's scheme), so
// its chain of dependent operations stays short.
inline double atanh_tail(double z) {
    const double z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
    const double q0 = 1.0 / 3.0 + z * (1.0 / 5.0), q1 = 1.0 / 7.0 + z * (1.0 / 9.0);
    const double q2 = 1.0 / 11.0 + z * (1.0 / 13.0), q3 = 1.0 / 15.0 + z * (1.0 / 17.0);
    const double q4 = 1.0 / 19.0 + z * (1.0 / 21.0);
    const double p = (q0 + z2 * q1) + z4 * (q2 + z2 * q3) + z8 * q4;
    return z * p;
}

// exp(r) - 1 - r for |r| <= ln2 / 2: r^2 (1/2! + r/3! + ... + r^11/13!),
// summed in pairs of terms like the series above.
inline double exp_tail(double r) {
    const double r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
    const double q0 = 0.5 + r * (1.0 / 6.0), q1 = 1.0 / 24.0 + r * (1.0 / 120.0);
    const double q2 = 1.0 / 720.0 + r * (1.0 / 5040.0), q3 = 1.0 / 40320.0 + r * (1.0 / 362880.0);
    const double q4 = 1.0 / 3628800.0 + r * (1.0 / 39916800.0);
    const double q5 = 1.0 / 479001600.0 + r * (1.0 / 6227020800.0);
    const double p = (q0 + r2 * q1) + r4 * (q2 + r2 * q3) + r8 * (q4 + r2 * q5);
    return r2 * p;
}

}  // namespace soil_powers_detail

// ln x; -inf at 0, NaN below 0 or for NaN, +inf at +inf.
inline double soil_log(double x) {
    namespace d = soil_powers_detail;
    const bool subnormal = x < 0x1p-1022;
    const double xs = subnormal ? x * 0x1p54 : x;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(xs);
    // The biased exponent of xs, one more where its mantissa is at least sqrt(2).
    const std::uint64_t biased = (bits + 0x00095F619980C433ull) >> 52;
    const double m = std::bit_cast<double>(bits - ((biased - 1023) << 52));
    const double k = d::small_integer(biased) - (subnormal ? 1023.0 + 54.0 : 1023.0);
    const double f = m - 1.0;
    const double s = f / (2.0 + f);
    // ln m = 2 atanh(s) = f - s f + 2 s z P(z)
    const double correction = s * (f - 2.0 * d::atanh_tail(s * s));
    const double y = (k * d::ln2_high + f) - (correction - k * d::ln2_low);
    const bool regular = x > 0.0 && x < std::numeric_limits<double>::infinity();
    if (regular) return y;
    if (x == 0.0) return -std::numeric_limits<double>::infinity();
    return x > 0.0 ? x : std::numeric_limits<double>::quiet_NaN();
}

// e^x; 0 below about -745, +inf above about 709.8, NaN for NaN.
inline double soil_exp(double x) {
    namespace d = soil_powers_detail;
    double xc = x < -750.0 ? -750.0 : x;
    xc = xc > 710.0 ? 710.0 : xc;
    const double shifted = xc * d::inv_ln2 + 0x1.8p52;  // 1.5 * 2^52 + k, k = round(x / ln 2)
    const std::uint64_t kbits = std::bit_cast<std::uint64_t>(shifted);
    const double k = shifted - 0x1.8p52;
    const double r = (xc - k * d::ln2_high) - k * d::ln2_low;
    const double y = 1.0 + (r + d::exp_tail(r));
    // k lies in -1083..1025; 2^k = 2^k1 2^k2 with both factors normal.
    const std::int64_t ki = static_cast<std::int64_t>(kbits - 0x4338000000000000ull);
    const std::int64_t k1 = static_cast<std::int64_t>(static_cast<std::uint64_t>(ki + 2048) >> 1) - 1024;
    const double result = y * d::power_of_two(k1) * d::power_of_two(ki - k1);
    return x == x ? result : x;
}

// b^e for b > 0 (0 at b = 0 and e > 0).
inline double soil_pow(double b, double e) { return soil_exp(e * soil_log(b)); }

}  // namespace ZORVA_KERNEL_INLINES
}  // namespace zorva
