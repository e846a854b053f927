// The engine's random generator; see cmaes_random.h.
#include "toolbox/search/cmaes_random.h"

#include <cmath>
#include <cstdint>
#include <ctime>

namespace toolbox {
namespace {

// Produces uniform and normal deviates from a multiplicative generator whose outputs are shuffled
// through a table. Seeding must come first: it sets the generator value, fills the table and
// chooses the first output word. Each uniform draw advances the generator and swaps one table
// entry, and normal deviates are made in pairs from uniform ones.
constexpr int kModulus = 2147483647;
constexpr int kMultiplier = 16807;
constexpr int kQuotient = 127773;
constexpr int kRemainder = 2836;
constexpr int kWarmUp = 40;
constexpr int kIndexDivisor = 67108865;

// value = 16807 value mod 2147483647 without overflow (Schrage's method).
inline void step(int& value) {
    const int k = value / kQuotient;
    value = kMultiplier * (value - k * kQuotient) - kRemainder * k;
    if (value < 0) value += kModulus;
}

}  // namespace

unsigned ClockSeed() {
    const std::clock_t first = std::clock();
    while (std::clock() == first) {
    }
    const auto seconds = static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr)));
    const auto ticks = static_cast<std::uint32_t>(std::clock());
    return static_cast<unsigned>(100u * seconds + ticks);
}

unsigned rng_Setup(rng_t& r, unsigned seed) {
    r.stored = 0;
    if (seed == 0) seed = ClockSeed();
    return rng_Seed(r, seed);
}

unsigned rng_Seed(rng_t& r, unsigned seed) {
    // Drops a waiting normal deviate, which would otherwise carry over from the old sequence into
    // the new one.
    r.stored = 0;
    r.start_seed = seed;
    // The generator's values lie in 1..2147483646: larger seeds are taken
    // modulo 2147483647 and 0 counts as 1.
    const auto reduced = static_cast<int>(seed % static_cast<unsigned>(kModulus));
    r.value = reduced == 0 ? 1 : reduced;
    // The first 8 of the 40 steps are discarded, and the other 32 fill the table from entry 31
    // down to entry 0.
    for (int i = kWarmUp - 1; i >= 0; --i) {
        step(r.value);
        if (i < static_cast<int>(r.table.size())) r.table[static_cast<std::size_t>(i)] = r.value;
    }
    r.last_output = r.table[0];
    return seed;
}

double rng_Uniform(rng_t& r) {
    step(r.value);
    // The largest word, 2147483646, divided by 67108865 gives 31, so j stays inside the table. The
    // previous output picks the entry to return next, and the new generator value takes its place.
    const auto j = static_cast<std::size_t>(r.last_output / kIndexDivisor);
    r.last_output = r.table[j];
    r.table[j] = r.value;
    return static_cast<double>(r.last_output) / kModulus;
}

double rng_Normal(rng_t& r) {
    if (r.stored != 0) {
        r.stored = 0;
        return r.stored_deviate;
    }
    double u = 0.0;
    double v = 0.0;
    double radius = 0.0;
    do {
        u = 2.0 * rng_Uniform(r) - 1.0;
        v = 2.0 * rng_Uniform(r) - 1.0;
        radius = u * u + v * v;
    } while (radius >= 1.0 || radius <= 0.0);
    const double f = std::sqrt(-2.0 * std::log(radius) / radius);
    r.stored = 1;
    r.stored_deviate = u * f;
    return v * f;
}

}  // namespace toolbox
