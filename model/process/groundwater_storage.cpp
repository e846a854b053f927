// Storage coefficient of the aquifer where the water table moves through the
// Richards soil columns: the sub-step scan of one cell and the coefficient
// after a move. Called by gw_solve; every walk stops at the column's ends.
#include <algorithm>

#include "model/core/soil_slots.h"
#include "model/process/groundwater_fields.h"

namespace zorva {

namespace {

double layer_value(const gw_fields& f, int cell, int slot, int layer) {
    const soil_type_rec& rec = f.soil.soil_types[f.soil.soil_type[cell]];
    return rec.value[static_cast<std::size_t>(slot + layer - 1)];
}

// Nodes of the column above node k that a rise of W cm fills; the rise above
// the column top fills layer-1 spacings of open water. Sets the coefficient.
int rising_layers(int i, const gw_fields& f, double w_cm) {
    const double* ts = f.soil.thetas[i];
    const double* dz = f.soil.dz[i];
    const int k = f.soil.wt_node[i];
    const double spacing = layer_value(f, i, soil_slot_dz, 1);
    double sum_d = 0.0, sum_wd = 0.0;
    int used = 0, n = k - 1;
    while (w_cm > 0.0) {
        double d = n >= 1 ? dz[n] : spacing;
        const double w = n >= 1 ? ts[n] : 1.0;
        if (!(w * d > 0.0)) break;  // an empty node: the walk cannot go on
        w_cm -= w * d;
        if (w_cm < 0.0) d = (w * d + w_cm) / w;
        sum_d += d;
        sum_wd += w * d;
        ++used;
        --n;
    }
    const int j = n;
    f.storage[i] = (j >= 1 && sum_d <= dz[j]) || !(sum_d > 0.0) ? ts[k - 1] : sum_wd / sum_d;
    return used;
}

}  // namespace

int gw_substep_layers(int i, const gw_fields& f, double& s) {
    const double* ts = f.soil.thetas[i];
    const double* th = f.soil.theta[i];
    const double* dz = f.soil.dz[i];
    const int k = std::min(f.soil.wt_node[i], f.soil.last_node);
    const double src = f.source[i];
    if (f.elevation[i] <= f.head[i]) {
        f.storage[i] = ts[1];
        return 0;
    }
    if (k <= 2) {
        const int j = std::max(k - 1, 0);
        f.storage[i] = ts[j];
        const double deficit = ts[j] - th[j], z = dz[j];
        if (src != 0.0 && th[j] < ts[j] && z > 0.0 && -(src * 100.0 * s) / (z * deficit) > z)
            s = std::max(1.0, -(deficit * z) / (src * 100.0));
        return 0;
    }
    if (src > 0.0) {
        f.storage[i] = ts[k - 1];
        const double room = ts[k - 1] * dz[k];
        return room > 0.0 ? static_cast<int>(s * src * 100.0 / room) : 0;
    }
    return rising_layers(i, f, -100.0 * src * s);
}

void gw_specific_yield(int i, const gw_fields& f, const double* start) {
    const double* ts = f.soil.thetas[i];
    const double* dz = f.soil.dz[i];
    const double h = f.head[i], z = f.elevation[i];
    const int k = std::min(f.soil.wt_node[i], f.soil.last_node);
    const int j = std::max(k - 1, 0);
    const double t1 = layer_value(f, i, soil_slot_thickness, 1), t2 = layer_value(f, i, soil_slot_thickness, 2),
                 t3 = layer_value(f, i, soil_slot_thickness, 3);
    double g = f.delta_z * 100.0;
    if (h > z - (t1 + t2 + t3) / 100.0) g = layer_value(f, i, soil_slot_dz, 3);
    if (h > z - (t1 + t2) / 100.0) g = layer_value(f, i, soil_slot_dz, 2);
    if (h > z - t1 / 100.0) g = layer_value(f, i, soil_slot_dz, 1);
    if (h > z) {
        f.storage[i] = ts[1];
        return;
    }
    double w_cm = (h - start[i]) * 100.0;
    double sum_d = 0.0, sum_wd = 0.0;
    if (w_cm > 0.0) {
        bool above_top = false;
        for (int n = j; w_cm > 0.0; --n) {
            double d = n <= 0 ? dz[0] : dz[n];
            const double w = n <= 0 ? 1.0 : ts[n];
            if (!(d > 0.0)) break;  // an empty node: the walk cannot go on
            above_top = above_top || n <= 0;
            w_cm -= d;
            if (w_cm < 0.0) d += w_cm;
            sum_d += d;
            sum_wd += w * d;
        }
        f.storage[i] = (above_top || sum_d > dz[j]) && sum_d > 0.0 ? sum_wd / sum_d : ts[j];
    } else if (w_cm < 0.0) {
        for (int n = k; w_cm < 0.0 && n <= f.soil.last_node; ++n) {
            double d = dz[n];
            w_cm += d;
            if (w_cm > 0.0) d -= w_cm;
            sum_d += d;
            sum_wd += ts[n] * d;
        }
        f.storage[i] = 1.5 * g < dz[j] + sum_d && sum_d > 0.0 ? sum_wd / sum_d : ts[j];
    } else {
        f.storage[i] = ts[j];
    }
}

}  // namespace zorva
