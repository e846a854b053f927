// Cross-section properties of the explicit channel nodes (area, conveyance,
// top width) from a node's flow area (mode 1) or water surface (mode 2).
// Called by the channel start-up, the routing, the lateral inflow, the
// groundwater step and the TULP exchange.
#pragma once

#include <cmath>

#include "model/core/link_kinds.h"
#include "model/core/model_arrays.h"
#include "model/process/fixed_powers.h"

namespace zorva {

struct model_state;
struct channel_work;
struct channel_view;

// Mode 1 (areas to depths, water surfaces and conveyances) or mode 2 (water
// surfaces to areas, top widths and conveyances) on state.area.
void ex_section(model_state& state, int mode);

// Mode 1 on any area array of the network; a trapezoid area a little below 0
// is raised to 0, the water that adds (m3) summed into `raised`. False after
// a fatal stop.
bool section_from_areas(const channel_view& view, double* const* area, double& raised);
// Mode 2 into any area array; false after a fatal stop.
bool areas_from_depths(const channel_view& view, double* const* area);


// Mode 1 over the routed nodes of the interval's plan with the run's
// trapezoid constants (channel_work.h). False after a fatal stop.
bool route_sections(const channel_view& view, channel_work& work, double* const* area);
// Mode 1 after an accepted sub-step: negative areas become 0 (the water that
// adds, into work.volumes.clip), then depths and
// water surfaces (kept as the next sub-step's start geometry as well) and the
// Courant figures of the work; the trapezoid conveyances are left due
// (finish_conveyances). False after a fatal stop.
bool accept_sections(const channel_view& view, channel_work& work, double* const* area);
// The due trapezoid conveyances of the routed nodes into view.conv, from
// `area` and the depths worked out for it.
void finish_conveyances(const channel_view& view, channel_work& work, const double* const* area,
                        const double* const* depth);

// Trapezoid of bottom width b and side slope z (horizontal per vertical), also
// from the constants 4z, b^2 and the wetted perimeter per metre of depth 2 sqrt(1 + z^2).
inline double trapezoid_depth_of(double area, double b, double four_z, double bb) {
    // The root of (b + z y) y = A in the form that stays exact for z = 0 (y = A / b).
    const double sum = std::sqrt(four_z * area + bb) + b;
    return sum > 0.0 ? 2.0 * area / sum : 0.0;
}
inline double trapezoid_conveyance_of(double area, double depth, double b, double wet, double inv_n) {
    const double perimeter = b + depth * wet;
    return inv_n * area * two_thirds_power(area / perimeter);
}
inline double trapezoid_depth(double area, double b, double z) { return trapezoid_depth_of(area, b, 4.0 * z, b * b); }
inline double trapezoid_conveyance(double area, double depth, double b, double z, double inv_n) {
    return trapezoid_conveyance_of(area, depth, b, 2.0 * std::sqrt(1.0 + z * z), inv_n);
}

// Area, top width and conveyance of a node at depth y; false on a negative
// depth or a missing table (message printed, run stopped).
struct node_section {
    double area = 0.0, top_width = 0.0, conveyance = 0.0;
};
bool section_at_depth(const channel_view& view, int link, int node, double y, node_section& out);
// Top width of break-point table t at depth y, as section_at_depth gives it.
double table_top_width(const channel_view& view, int t, double y);

// Set-up checks of the network the routing relies on: the outlet link has two
// nodes at least, a trapezoid node has a positive bottom width or side slope,
// every table a node uses exists, has two rows at least and growing areas.
// False with the run stopped.
bool check_routing_network(model_state& state);

}  // namespace zorva
