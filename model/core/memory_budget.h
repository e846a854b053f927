// The memory a run may plan its largest tables against, so that a size read
// from an input file that no machine could hold is refused with a message
// instead of ending the process when the memory runs out.
#pragma once

#include <cstddef>

namespace zorva {

// Bytes: the budget set by set_memory_budget, else the machine's memory as
// the system reports it, else (not reported) the largest size_t.
std::size_t memory_budget();

// A smaller budget for a process that runs under a memory limit of its own
// (0: the machine's memory again).
void set_memory_budget(std::size_t bytes);

}  // namespace zorva
