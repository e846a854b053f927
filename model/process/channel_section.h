// Cross-section properties of the explicit channel nodes (area, conveyance,
// top width) from a node's flow area (mode 1) or water surface (mode 2).
// Called by the channel start-up, the routing, the lateral inflow, the
// groundwater step and the TULP exchange.
#pragma once

#include "model/core/model_arrays.h"

namespace zorva {

struct model_state;

// Mode 1 (areas to depths, water surfaces and conveyances) or mode 2 (water
// surfaces to areas, top widths and conveyances) on state.area.
void ex_section(model_state& state, int mode);

// Mode 1 on any area array of the network (the router's predictor areas too);
// false after a fatal stop.
bool section_from_areas(model_state& state, array2d<double>& area);
// Mode 2 into any area array; false after a fatal stop.
bool areas_from_depths(model_state& state, array2d<double>& area);

// Link types of the two section families.
inline bool trapezoid_link(int type) { return type == 1 || type == 12 || type == 30; }
inline bool table_link(int type) { return type == 20 || type == 21; }

// Trapezoid of bottom width b and side slope z (horizontal per vertical).
double trapezoid_depth(double area, double b, double z);
double trapezoid_conveyance(double area, double depth, double b, double z, double inv_n);

// Area, top width and conveyance of a node at depth y; false on a negative
// depth or a missing table (message printed, run stopped).
struct node_section {
    double area = 0.0, top_width = 0.0, conveyance = 0.0;
};
bool section_at_depth(model_state& state, int link, int node, double y, node_section& out);

// Set-up checks of the network the routing relies on: the outlet link has two
// nodes at least, a trapezoid node has a positive bottom width or side slope,
// every table a node uses exists, has two rows at least and growing areas.
// False with the run stopped.
bool check_routing_network(model_state& state);

}  // namespace zorva
