// Extent of the overland lakes: every overland step's volume delivered to a
// lake is spread over its cells; neighbouring cells whose water surface lies
// below the new stage join the lake, and cells above a falling stage leave.
// The overland lake step calls the entry olake_extent(model_state&,
// const olake_extent_args&) (overland_flow.h) through the physics table; the
// kernel below takes the arrays it needs.
#pragma once

#include <vector>

#include "model/core/model_arrays.h"
#include "model/core/surface_records.h"

namespace zorva {

// The grid the lakes lie on; dike_cells is null without a dike map.
struct olake_grid {
    int ncells = 0;
    double gridsize = 0.0;
    const array1d<double>& elevation;
    const array1d<int>& cell_up;
    const array1d<int>& cell_right;
    const array1d<int>& cell_down;
    const array1d<int>& cell_left;
    const array1d<int>& olake_map_id;  // lake of the overland lake map, 0 none
    const array1d<int>* dike_cells;    // bits 1 up, 2 right, 4 down, 8 left block that side
    const array1d<int>* lake_cell = nullptr;  // channel lake by cell (0 none); null without channel lakes
};

// Run totals of the water moved into and out of the overland lakes (m3).
struct olake_totals {
    double& inflow;
    double& outflow;
};

// A lake stopped for falling below its first stage: the lake, the stage it
// stood at, and its lowest neighbour whose ground lies below that stage (0
// when none does), which its water drained into.
struct olake_drain_stop {
    int lake = 0;
    double stage = 0.0;
    int neighbour = 0;
    double asked = 0.0;  // m3 the step took from a lake that held less (0: drained below its first stage)
    double held = 0.0;   // m3 that lake held
};

// Spreads each lake's added_volume over its cells and moves the lake
// boundary (lakes 1..nlakes of `lakes`); joining cells give their surface
// water, and their snow pack when `snow` is given, to the lake. False
// (reported, fatal) when a lake cannot give up the water asked of it; the
// lakes after it keep their state. A lake drained below its first stage is
// described in `drained` when given.
bool olake_extent(const olake_grid& grid, array1d<double>& ov_depth, array1d<int>& olake_cell,
                  std::vector<lake_row>& lakes, int nlakes, const olake_totals& totals,
                  array1d<double>* snow = nullptr, olake_drain_stop* drained = nullptr);

}  // namespace zorva
