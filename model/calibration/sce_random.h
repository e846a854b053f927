// Random numbers of the SCE-UA search: uniform deviates from the shared
// minimal-standard generator with its shuffle table, and Gaussian deviates by
// the polar method on pairs of them. Used by the search's point drawing.
#pragma once

namespace zorva {

// The seed the search uses when its input gives 0.
inline constexpr int sce_default_seed = 3737;

// Restarts the generator for `seed` (0 taken as sce_default_seed; a seed and
// its negative give the same sequence): `state` gets the restart value, the
// next uniform draw fills the shuffle table from it, and the saved Gaussian
// deviate is dropped so that one seed always gives one sequence.
void sce_seed(int& state, int seed);

// Uniform deviate in (0, 1) from `state`.
double sce_uniform(int& state);

// Standard normal deviate; the two deviates of each polar pair come on
// alternate calls.
double sce_gaussian(int& state);

}  // namespace zorva
