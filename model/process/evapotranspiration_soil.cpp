// Soil-moisture store of redistribution runs: evapotranspiration from ponded
// water and then from one or two soil layers, gravity drainage and the
// recharge handed to the groundwater. Called by the evapotranspiration step.
#include <algorithm>
#include <cmath>

#include "model/process/evapotranspiration_kernels.h"

namespace zorva {

namespace {

// Capacities of one layer of thickness z (cm of water). The wilting point is
// read only where the demand is shared by it (Penman-Monteith runs keep it).
struct layer_caps {
    double z, fc, r, s;
};

layer_caps caps_of(const soil_store_cells& c, int i, double z) {
    return {z, z * c.field_capacity[i], z * c.residual_sat[i], z * c.porosity[i]};
}

// Share of the demand a layer holding w can meet, between its wilting point
// `wp` and its field capacity.
double layer_factor(double w, const layer_caps& l, double wp) {
    if (w >= l.fc) return 1.0;
    if (w <= wp) return 0.0;
    return std::min(1.0, (w - wp) / (l.fc - wp));
}

// Gravity drainage of a layer over dt (cm); `full` is what leaves a saturated layer.
double drainage(const soil_store_cells& c, int i, double theta, double full, double dt) {
    const double phi = c.porosity[i], thr = c.residual_sat[i], lambda = c.pore_index[i];
    if (theta >= phi) return full;
    if (theta <= c.field_capacity[i] || !(phi > thr) || !(lambda > 0.0)) return 0.0;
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

bool skipped(const soil_store_cells& c, int i) {
    return (c.olake_cell && c.olake_cell[i] > 0) || (c.lake_cell && c.lake_cell[i] > 0);
}

// Demand taken from ponded water first; returns what is left for the soil (cm)
// and adds the ponded part to `taken` (cm).
double ponded_et(const soil_store_cells& c, int i, double dt, double& taken) {
    const double w = c.ov_depth[i] * 100.0;
    if (!(w > 1e-14)) return c.et_rate_dry[i] * dt;
    const double demand = c.et_rate_wet[i] * dt;
    if (w >= demand) {
        c.ov_depth[i] -= demand / 100.0;
        c.cum_et_depth[i] += demand;
        taken += demand;
        return 0.0;
    }
    c.ov_depth[i] = 0.0;
    c.cum_et_depth[i] += w;
    taken += w;
    return demand - w;
}

}  // namespace

double et_soil_moisture_update(const soil_store_cells& cells, const soil_store_options& opt, double dt,
                               soil_store_totals& totals) {
    const soil_store_cells& c = cells;
    double total_cm = 0.0;
    for (int i = 1; i <= c.ncells; ++i) {
        if (skipped(c, i)) continue;
        const double d = c.soil_zone_depth[i];
        const double inflow = c.infil_since_update[i] * 100.0;
        const bool two = opt.top_layer_depth_cm < d;
        const layer_caps l1 = caps_of(c, i, two ? opt.top_layer_depth_cm : d);
        const layer_caps l2 = caps_of(c, i, two ? d - opt.top_layer_depth_cm : 0.0);
        double& v1 = c.top_layer_water[i];
        double& v2 = c.lower_layer_water[i];
        double e1 = 0.0, e2 = 0.0;
        const bool dry_sky = c.rain_rate[i] <= 1e-16 && (!opt.snow_present || c.snow_water_equiv[i] < 1e-16);
        if (opt.long_term && dry_sky) {
            const double e = ponded_et(c, i, dt, total_cm);
            if (e > 1e-16) {
                double f1 = 1.0, f2 = 1.0;
                if (d >= 1e-16) {
                    if (opt.deardorff) {
                        f1 = v1 > l1.r && l1.fc > 0.0 ? std::min(1.0, v1 / l1.fc) : 0.0;
                        f2 = f1;
                    } else {
                        const double wp = c.wilting_point[i];
                        f1 = layer_factor(v1, l1, l1.z * wp);
                        f2 = layer_factor(v2, l2, l2.z * wp);
                    }
                }
                if (two) {
                    e1 = f1 * (l1.z / d) * e;
                    e2 = f2 * (l2.z / d) * e;
                } else {
                    e1 = f1 * e;
                }
                const double shortfall = l1.r - (v1 - e1);
                if (shortfall > 0.0 && shortfall > inflow) e1 -= shortfall - inflow;
                if (two && v2 - e2 < l2.r) e2 -= l2.r - (v2 - e2);
                total_cm += e1 + e2;
            }
        }
        const double e = e1 + e2;
        if (c.sat_source_cell[i] == 1) {
            c.recharge_depth[i] -= e;
            totals.gw_et += e / 100.0;
            continue;
        }
        if (d < 1e-16) {
            c.sat_source_cell[i] = 1;
            c.recharge_depth[i] -= e;
            totals.gw_et += e / 100.0;
            c.recharge_depth[i] += inflow;
        } else {
            double q1 = drainage(c, i, v1 / l1.z, inflow, dt);
            v1 += inflow - q1 - e1;
            keep_within(v1, q1, l1);
            c.soil_water_depth[i] = v1;
            double bottom = q1;
            if (two) {
                double q2 = drainage(c, i, v2 / l2.z, q1, dt);
                v2 += q1 - q2 - e2;
                keep_within(v2, q2, l2);
                c.soil_water_depth[i] += v2;
                bottom = q2;
            }
            c.recharge_depth[i] += bottom;
        }
        totals.soil_infil += inflow / 100.0;
        c.infil_since_update[i] = 0.0;
    }
    return total_cm / 100.0;
}

}  // namespace zorva
