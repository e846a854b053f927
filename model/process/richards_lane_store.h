// Storage of the Richards solver, kept for the process and grown when a later
// run has longer columns or more cells: a block of bytes per lane, which the
// solver lays its node constants and work vectors out in, and the
// evapotranspired depth of each cell. What they hold lasts one call.
#pragma once

#include <cstddef>

namespace zorva {

// At least `bytes` bytes for lane `lane` (0 or 1), 16-byte aligned.
unsigned char* richards_lane_block(int lane, std::size_t bytes);

// ncells + 1 zeros: the evapotranspired depth of each cell in a call, cm.
double* richards_et_block(int ncells);

}  // namespace zorva
