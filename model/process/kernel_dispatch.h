// The hot kernels compiled for each instruction set (kernel_isa.h), by set:
// the entries plain_explicit_route and richards_solve call the one chosen
// for the processor; the tests compare the sets' results.
#pragma once

#include "common/kernel_isa.h"
#include "model/process/overland_explicit_plain.h"
#include "model/process/richards_solver.h"

namespace zorva {

// The kernel compiled for `isa`; null where that set was not built.
plain_route_fn* plain_explicit_route_for(kernel_isa isa);
richards_solve_fn* richards_solve_for(kernel_isa isa);

}  // namespace zorva
