// Soil-moisture store of redistribution runs: gravity drainage through the
// one or two layers of a cell after their evapotranspiration, and the
// recharge handed to the groundwater. Called by et_soil_moisture_update
// (evapotranspiration_soil.cpp).
#include <cmath>

#include "model/process/soil_store_layers.h"

namespace zorva {

namespace {

// Gravity drainage of a layer over dt (cm); `full` is what leaves a saturated
// layer. A layer at or below its residual content conducts nothing (a field
// capacity below the residual content would otherwise raise a negative
// saturation to a fractional power).
double drainage(const soil_store_cells& c, int i, double theta, double full, double dt) {
    const double phi = c.porosity[i], thr = c.residual_sat[i], lambda = c.pore_index[i];
    if (theta >= phi) return full;
    if (theta <= c.field_capacity[i] || !(theta > thr) || !(phi > thr) || !(lambda > 0.0)) return 0.0;
    return c.conductivity[i] * std::pow((theta - thr) / (phi - thr), 3.0 / lambda + 2.0) * dt * 100.0;
}

// Keeps a layer's water between its residual and saturated contents; the
// drainage out of its bottom takes the excess or makes up the shortfall.
void keep_within(double& v, double& q, const layer_caps& l) {
    if (v > l.s) {
        q += v - l.s;
        v = l.s;
    } else if (v < l.r) {
        q -= l.r - v;
        v = l.r;
    }
}

}  // namespace

void drain_soil_layers(const soil_store_cells& c, const cell_layers& l, const layer_et& et, int i, double dt,
                       soil_store_totals& totals) {
    const double e1 = et.e1, e2 = et.e2, inflow = l.inflow;
    const double e = e1 + e2;
    if (c.sat_source_cell[i] == 1) {
        c.recharge_depth[i] -= e;
        totals.gw_et += e / 100.0;
        return;
    }
    if (l.d < 1e-16) {
        c.sat_source_cell[i] = 1;
        c.recharge_depth[i] -= e;
        totals.gw_et += e / 100.0;
        c.recharge_depth[i] += inflow;
    } else {
        double& v1 = c.top_layer_water[i];
        double& v2 = c.lower_layer_water[i];
        double q1 = drainage(c, i, v1 / l.l1.z, inflow, dt);
        v1 += inflow - q1 - e1;
        keep_within(v1, q1, l.l1);
        c.soil_water_depth[i] = v1;
        double bottom = q1;
        if (l.two) {
            double q2 = drainage(c, i, v2 / l.l2.z, q1, dt);
            v2 += q1 - q2 - e2;
            keep_within(v2, q2, l.l2);
            c.soil_water_depth[i] += v2;
            bottom = q2;
        }
        c.recharge_depth[i] += bottom;
    }
    totals.soil_infil += inflow / 100.0;
    c.infil_since_update[i] = 0.0;
}

}  // namespace zorva
