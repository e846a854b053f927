// Hydraulic structures of the channel network: weirs, culverts (circular,
// arch, box barrels) with their barrel geometry, critical depth and root
// search. Called by the channel flows (chan_flows) for every structure link.
#pragma once

#include "model/core/channel_records.h"

namespace zorva {

// Signed weir discharge (m3/s), positive from the level h1 to the level h2.
double weir_flow(const structure_element& e, double h1, double h2);

struct barrel_section {
    double area = 0.0, perimeter = 0.0, top_width = 0.0;
};
// Barrel of shape k (1 circular, 2 arch, 3 box), rise D and span B at depth y.
barrel_section culv_section_geom(int k, double d, double y, double b);
// Flow area of a circular barrel of diameter D filled to y (0 <= y <= D).
double culv_flow_area(double d, double y);
// Critical depth of discharge q in a circular barrel of diameter d; false when
// the iteration does not settle.
bool crit_calc(double d, double q, double& yc);

// Brent's root search of f(x, ctx) between x1 and x2. Ends of equal sign: message,
// 0.0. Out of iterations: message, the best estimate so far.
using root_function = double (*)(double x, void* ctx);
double zbrent(root_function f, void* ctx, double x1, double x2, double tol);

struct culvert_flow {
    double q = 0.0;      // signed discharge, m3/s
    int code = 0;        // flow type 1..6, negative for reverse flow, 0 none
    double depth = 0.0;  // depth output of the inlet-control cases
    double area = 0.0;   // area output of the inlet-control cases
    bool failed = false; // the run has been stopped
};
// Culvert discharge between the levels h1 and h2; `element` and `link` name
// the culvert in messages.
culvert_flow culv_flow(const structure_element& e, double h1, double h2, int element, int link);

// Outlet invert the culvert formulas use: DOWNINVERT, or the inlet invert
// lowered by the barrel slope over its length when no outlet invert is given.
double culvert_outlet_invert(const structure_element& e);

}  // namespace zorva
