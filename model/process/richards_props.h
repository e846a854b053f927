// Soil-water relations of the Richards soil column: Brooks-Corey and
// Havercamp conductivity and moisture capacity, and the conversions between
// head and water content, node by node of one cell's column.
#pragma once

#include "model/core/richards_arrays.h"

namespace zorva {

// Relative conductivity KHEAD and moisture capacity WATCAP of nodes 1..last
// from their heads; node 0 copies node 1.
void brooks_corey_props(richards_node_arrays& nodes, int cell, int last);
// The same by the Havercamp relations (a saturated node also gets THETA = THETAS).
void havercamp_props(richards_node_arrays& nodes, int cell, int last);
// Dispatches by option: 1 Brooks-Corey, 2 Havercamp.
void soil_props(richards_node_arrays& nodes, int cell, int last, int option);

// PHEAD of the node from its THETA (left unchanged when the node holds no
// water above its residual content).
void soil_head_from_theta(richards_node_arrays& nodes, int cell, int node, int option);
// THETA of the node from its PHEAD.
void soil_theta_from_head(richards_node_arrays& nodes, int cell, int node, int option);

}  // namespace zorva
