// A process-wide pseudo-random generator giving integers 0..32767, for the
// routines written against a runtime whose rand() has that range.
#pragma once

namespace rt {

constexpr int rand15_max = 32767;

// Seeds with `seed` as given: the same seed repeats the same sequence.
void rand15_seed(unsigned seed);
// Seeds with a hash of `seed`. For seeds made of the clock and the process
// id: the first draw moves by only a few in 32768 when the seed moves by 1,
// so tasks started together would draw nearly the same first values.
void rand15_seed_scrambled(unsigned seed);
unsigned scramble_seed(unsigned seed);
int rand15();

}  // namespace rt
