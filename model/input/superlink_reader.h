// Reader of the pipe-network (superlink) file and its grid-pipe file.
// Called by the pipe-network input step.
#pragma once

#include <cstdio>

namespace zorva {

struct model_state;

// Fills the pipe-network fields of the state; gives a status the caller does not use.
int read_superlink_file(std::FILE* network, std::FILE* grid_pipe, model_state& state);

}  // namespace zorva
