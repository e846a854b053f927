// The process-wide 0..32767 pseudo-random generator (linear congruential,
// multiplier 214013, increment 2531011), used by the randomised search routines.
#include "common/rand15.h"

#include <cstdint>

namespace rt {
namespace {

std::uint32_t rand15_state = 1;

}  // namespace

void rand15_seed(unsigned seed) { rand15_state = static_cast<std::uint32_t>(seed); }

// Every input bit moves about half of the output bits (an xor-shift-multiply
// finaliser), so neighbouring seeds start far apart in the sequence.
unsigned scramble_seed(unsigned seed) {
    std::uint32_t x = static_cast<std::uint32_t>(seed);
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

void rand15_seed_scrambled(unsigned seed) { rand15_seed(scramble_seed(seed)); }

int rand15() {
    rand15_state = rand15_state * 214013u + 2531011u;
    return static_cast<int>((rand15_state >> 16) & 0x7FFFu);
}

}  // namespace rt
