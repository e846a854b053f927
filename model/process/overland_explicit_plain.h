// The explicit router's single-pass form for a grid of ordinary cells (no
// lakes, no wetlands): both faces of a cell are computed, the cell's depth
// updated and its inflows handed on in one walk over the cells.
#pragma once

#include <vector>

#include "common/kernel_isa.h"
#include "model/process/overland_kernels.h"

namespace zorva {

// What one call of the single-pass router works on besides the grid.
struct plain_pass {
    double* depth = nullptr;
    // Depth entering a cell over its upper and left faces, held until the walk
    // reaches the cell: cell i's slot is i & ring_mask, the ring being longer
    // than the farthest any face hands water forward (plain_ring_cells); each
    // ring has one spare slot more (ring_mask + 1) that is written, never
    // read. Zero between sub-steps.
    double* inflow_y = nullptr;
    double* inflow_x = nullptr;
    int ring_mask = 0;
    double* flux_x = nullptr;  // column-face discharge of the last sub-step, m3/s
    double* flux_y = nullptr;  // row-face discharge of the last sub-step, m3/s
    double sub = 0.0;            // sub-step, s
    bool rows_first = false;     // the row faces are summed before the column faces
};

// How a call of the single-pass router ended.
enum class plain_stop {
    done,          // dt routed
    unstable,      // a face failed the stability test
    out_of_order,  // a cell's right or lower neighbour is numbered before it
};

// Slots of an inflow ring for the grid: the smallest power of two above the
// largest step from a cell forward to its right or lower neighbour.
int plain_ring_cells(const ov_grid& g);

// Routes dt in sub-steps of p.sub from the depths at hand. Unless it returns
// `done` it stops at the first face that fails the stability test or the
// first neighbour out of order, with the depths and inflows part-way
// updated; the caller then restores the start. Every sub-step before the one
// it stopped in passed the test on every face. On success the depths that
// end below zero are raised to zero and `cleared` is the sum of the depth
// added (m). Takes the kernel compiled for the processor's widest
// instruction set (kernel_dispatch.cpp); each gives the same numbers.
plain_stop plain_explicit_route(const ov_grid& g, const plain_pass& p, double dt, double& cleared);
using plain_route_fn = plain_stop(const ov_grid& g, const plain_pass& p, double dt, double& cleared);
ZORVA_KERNEL_ENTRY(plain_route_fn plain_explicit_route)

}  // namespace zorva
