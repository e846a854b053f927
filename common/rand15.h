// A process-wide pseudo-random generator giving integers 0..32767, for the
// routines written against a runtime whose rand() has that range.
#pragma once

namespace rt {

constexpr int rand15_max = 32767;

void rand15_seed(unsigned seed);
int rand15();

}  // namespace rt
