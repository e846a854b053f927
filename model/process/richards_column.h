// Initialisation of the Richards soil columns: fills every cell's node arrays
// from its soil class and sums the initial root-zone and column water.
// Called once per run by the Richards set-up.
#pragma once

#include <array>
#include <cstdio>

#include "model/core/model_arrays.h"
#include "model/core/richards_arrays.h"
#include "model/core/soil_type.h"

namespace zorva {

// What the column initialisation reads: the run's settings and, by cell, the
// soil class, the last node of each soil layer, the root-zone depth, the node
// counts, the ground, aquifer-bottom and water-table elevations.
struct richards_column_inputs {
    int ncells;
    int richards_c_option;  // 1 Brooks-Corey, 2 Havercamp
    int water_table_given;
    int long_term;
    int gw_assign_theta;
    int gw_simulation;
    double aquifer_delta_z;
    double gridsize;
    const std::array<soil_type_rec, soil_type_count>& soil_types;
    const array1d<int>& cell_soil_type;
    const array1d<int>& layer1_last_node;
    const array1d<int>& layer2_last_node;
    const array1d<int>& layer3_last_node;
    const array1d<double>& root_depth;
    const array1d<int>& cell_soil_nodes;
    const array1d<double>& elevation;
    const array1d<double>& aquifer_bottom;
    const array1d<double>& water_table;
    std::FILE* summary;  // the run's summary file
};

// What it fills besides the node arrays: the initial water content by cell,
// the bottom node of every column (the node holding the water table when one
// is given), the cells whose water table reaches the surface, and each
// column's soil depth (cm) and thickness-weighted saturated conductivity (cm/h).
struct richards_column_outputs {
    array1d<double>& moisture;
    array1d<int>& cell_wt_node;
    array1d<int>& gw_surface_cell;
    array1d<double>& soil_mean_ks;
    array1d<double>& soil_column_depth;
};

void init_richards_column(const richards_column_inputs& in, richards_node_arrays& nodes,
                          const richards_column_outputs& out);

}  // namespace zorva
