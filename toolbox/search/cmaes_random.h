// The CMA-ES engine's own random generator: the minimal-standard generator
// (16807 modulo 2147483647) behind a 32-entry shuffle table, with uniform and
// standard normal deviates. Called by the engine's set-up and sampling.
#pragma once

#include <array>

namespace toolbox {

struct rng_t {
    unsigned start_seed = 0;     // seed as given
    int value = 1;            // current generator value
    int last_output = 0;            // last output word
    std::array<int, 32> table{};
    short stored = 0;        // a second normal deviate is stored
    double stored_deviate = 0.0;
};

// Seeds the generator; a seed of 0 is replaced by one drawn from the clocks.
// Returns the seed in use.
unsigned rng_Setup(rng_t& r, unsigned seed);
// Restarts the sequence from `seed`; returns the seed.
unsigned rng_Seed(rng_t& r, unsigned seed);
double rng_Uniform(rng_t& r);
double rng_Normal(rng_t& r);

// A seed from the clocks: waits until the processor clock moves, then
// 100 x calendar seconds + clock ticks, in unsigned 32-bit arithmetic.
unsigned ClockSeed();

}  // namespace toolbox
