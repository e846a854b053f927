// Uniform deviates from the minimal-standard multiplicative congruential
// generator behind a 32-entry shuffle table; called by the toolbox's surrogate
// self-test.
#include "common/uniform_deviate.h"

namespace {

constexpr int kMultiplier = 16807;
constexpr int kModulus = 2147483647;
constexpr int kQuotient = 127773;   // kModulus / kMultiplier
constexpr int kRemainder = 2836;    // kModulus % kMultiplier
constexpr int kTableSize = 32;
constexpr int kWarmUp = 8;          // steps before the table is filled
constexpr int kIndexDivisor = 67108864;  // 1 + (kModulus - 1) / kTableSize
constexpr double kScale = 4.656612875245797e-10;
constexpr double kLargest = 0.99999988;

// Process-wide shuffle table and last output word.
int g_table[kTableSize];
int g_last = 0;

// seed = 16807 seed mod 2147483647, without overflow (Schrage).
inline void step(int& seed) {
    const int k = seed / kQuotient;
    seed = kMultiplier * (seed - k * kQuotient) - kRemainder * k;
    if (seed < 0) seed += kModulus;
}

void restart(int& seed) {
    // Negated in long: the most negative int has no int negation (taken modulo 2147483647).
    const long negated = -static_cast<long>(seed);
    seed = negated < 1 ? 1 : static_cast<int>(negated > kModulus ? negated - kModulus : negated);
    for (int countdown = kTableSize + kWarmUp - 1; countdown >= 0; --countdown) {
        step(seed);
        if (countdown < kTableSize) g_table[countdown] = seed;
    }
    g_last = g_table[0];
}

}  // namespace

double uniform_deviate(int& seed) {
    if (seed <= 0 || g_last == 0) restart(seed);
    step(seed);
    const int j = g_last / kIndexDivisor;
    g_last = g_table[j];
    g_table[j] = seed;
    const double value = kScale * g_last;
    return value > kLargest ? kLargest : value;
}
