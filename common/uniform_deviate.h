// Uniform pseudo-random deviate in (0, 1): minimal-standard generator with a
// 32-entry shuffle table kept for the life of the process.
#pragma once

// A seed <= 0 (or the first call) restarts the sequence from that seed.
double uniform_deviate(int& seed);
