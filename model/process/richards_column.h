// Initialisation of the Richards soil columns: fills every cell's node arrays
// from its soil class and sums the initial root-zone and column water.
// Called once per run by the Richards set-up.
#pragma once

#include <array>
#include <cstdio>

#include "model/core/model_arrays.h"
#include "model/input/richards_arrays.h"
#include "model/input/soil_type.h"

namespace zorva {

void init_richards_column(const array1d<int>& cell_soil_type, richards_node_arrays& nodes,
                          const array1d<int>& layer1_last_node, const array1d<int>& layer2_last_node,
                          const array1d<int>& layer3_last_node, int richards_c_option,
                          array1d<double>& moisture, const array1d<double>& root_depth,
                          const array1d<int>& cell_soil_nodes, const array1d<int>& cell_wt_node,
                          const array1d<double>& elevation, const array1d<double>& aquifer_bottom,
                          int water_table_given, const array1d<double>& water_table, int long_term,
                          std::FILE* summary, array1d<int>& gw_surface_cell, int gw_assign_theta,
                          array1d<double>& column_work_a, array1d<double>& column_work_b,
                          int gw_simulation, int ncells,
                          const std::array<soil_type_rec, soil_type_count>& soil_types,
                          double aquifer_delta_z, double gridsize);

}  // namespace zorva
