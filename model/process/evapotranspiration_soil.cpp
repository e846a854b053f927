// Soil-moisture store of redistribution runs: evapotranspiration from ponded
// water and then from one or two soil layers, cell by cell, before the layer
// drainage of soil_layer_drainage.cpp. Called by the evapotranspiration step.
#include <algorithm>

#include "model/process/evapotranspiration_kernels.h"
#include "model/process/soil_store_layers.h"

namespace zorva {

namespace {

// Share of the demand a layer holding w can meet, between its wilting point
// `wp` and its field capacity. The wilting point is read only where the
// demand is shared by it (Penman-Monteith runs keep it).
double layer_factor(double w, const layer_caps& l, double wp) {
    if (w >= l.fc) return 1.0;
    if (w <= wp) return 0.0;
    return std::min(1.0, (w - wp) / (l.fc - wp));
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

layer_et split_layer_et(const soil_store_cells& c, const soil_store_options& opt, const cell_layers& l, int i,
                        double dt, double& total_cm) {
    layer_et out;
    const bool dry_sky = c.rain_rate[i] <= 1e-16 && (!opt.snow_present || c.snow_water_equiv[i] < 1e-16);
    if (!opt.long_term || !dry_sky) return out;
    const double e = ponded_et(c, i, dt, total_cm);
    if (!(e > 1e-16)) return out;
    const double v1 = c.top_layer_water[i], v2 = c.lower_layer_water[i], d = l.d;
    double f1 = 1.0, f2 = 1.0;
    if (d >= 1e-16) {
        if (opt.deardorff) {
            f1 = v1 > l.l1.r && l.l1.fc > 0.0 ? std::min(1.0, v1 / l.l1.fc) : 0.0;
            f2 = f1;
        } else {
            const double wp = c.wilting_point[i];
            f1 = layer_factor(v1, l.l1, l.l1.z * wp);
            f2 = layer_factor(v2, l.l2, l.l2.z * wp);
        }
    }
    double& e1 = out.e1;
    double& e2 = out.e2;
    if (l.two) {
        e1 = f1 * (l.l1.z / d) * e;
        e2 = f2 * (l.l2.z / d) * e;
    } else {
        e1 = f1 * e;
    }
    const double shortfall = l.l1.r - (v1 - e1);
    if (shortfall > 0.0 && shortfall > l.inflow) e1 -= shortfall - l.inflow;
    if (l.two && v2 - e2 < l.l2.r) e2 -= l.l2.r - (v2 - e2);
    total_cm += e1 + e2;
    return out;
}

double et_soil_moisture_update(const soil_store_cells& cells, const soil_store_options& opt, double dt,
                               soil_store_totals& totals) {
    const soil_store_cells& c = cells;
    double total_cm = 0.0;
    for (int i = 1; i <= c.ncells; ++i) {
        if (skipped(c, i)) continue;
        const cell_layers l = layers_of(c, i, opt.top_layer_depth_cm);
        const layer_et e = split_layer_et(c, opt, l, i, dt, total_cm);
        drain_soil_layers(c, l, e, i, dt, totals);
    }
    return total_cm / 100.0;
}

}  // namespace zorva
