// Reader of the Sacramento parameter file (the parameter set per basin and
// the topographic index). Called by read_sacramento_params.
#pragma once

#include <cstdio>

namespace zorva {

struct model_state;

void read_sacramento_input(std::FILE* in, model_state& state);

}  // namespace zorva
