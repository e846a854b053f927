// Re-fitting of one Richards soil column to a moved water table: nodes above
// follow the layers' spacings, the cut node ends at the water table, one
// saturated node lies below it, and the water the change moves is returned:
// what the soil nodes (those above the saturated node) held before less what
// they hold after. Called by couple_water_table; every walk stops at the
// column's last node.
#include <algorithm>

#include "model/process/water_table.h"

namespace zorva {

namespace {

struct refit {
    soil_column& c;
    const column_properties& props;
    const double* old_dz;
    const double* old_theta;
    double sat_head = 0.0;  // head of the saturated node
    double sat_dz = 0.0, sat_theta = 0.0;

    // Head of a node whose moisture was set.
    void rule_h(int m) {
        if (c.theta[m] >= c.thetas[m]) {
            c.phead[m] = c.dz[m] / 2.0;
            sat_head = c.dz[m] / 2.0 + c.dz[m + 1] / 2.0 + c.phead[m];
        } else {
            props.head_from_theta(props.context, m);
        }
    }
    void place_saturated(int k) {
        c.dz[k] = sat_dz;
        c.phead[k] = sat_head;
        c.theta[k] = sat_theta;
    }
    // The one-node column of a water table in the first node or above the ground.
    void one_node(bool saturate) {
        c.sat_source = 1;
        c.wt_node = 1;
        c.dz[1] = c.g[0];
        c.phead[1] = c.g[0] / 2.0 + (c.water_table - c.elevation) * 100.0;
        if (saturate) c.theta[1] = c.thetas[1];
    }
};

// Chooses the layer holding the water table and lays the nodes above it;
// returns the top of the search and the step (m).
void lay_fixed_nodes(refit& r, double& top, double& step) {
    soil_column& c = r.c;
    const double z = c.elevation, h = c.water_table;
    const double d1 = c.t[0] / 100.0, d2 = (c.t[0] + c.t[1]) / 100.0, d3 = (c.t[0] + c.t[1] + c.t[2]) / 100.0;
    int layer = 3;
    if (h > z - d3) layer = 2;
    if (h > z - d2) layer = 1;
    if (h > z - d1) layer = 0;
    const double tops[4] = {z, z - d1, z - d2, z - d3};
    top = tops[layer];
    c.wt_node = layer == 0 ? 0 : std::min(c.layer_end[layer - 1], c.last_node - 1);
    for (int n = 1; n <= c.wt_node; ++n)
        c.dz[n] = n <= c.layer_end[0] ? c.g[0] : (n <= c.layer_end[1] ? c.g[1] : c.g[2]);
    if (layer < 3) {
        step = c.g[layer] / 100.0;
        r.sat_dz = c.g[layer];
        r.sat_head = c.g[layer] / 2.0;
        r.sat_theta = c.s[layer];
        return;
    }
    step = c.delta_z;
    r.sat_dz = c.delta_z * 100.0;
    r.sat_head = c.bottom <= h ? r.sat_dz / 2.0 : ((c.bottom - c.delta_z / 2.0) - h) * 100.0;
    r.sat_theta = c.s[2];
}

// Adds nodes of `step` down to the water table, the last one cut at it.
void fill_to_water_table(soil_column& c, double top, double step) {
    const double h = c.water_table;
    while (h < top && top > c.bottom && c.wt_node + 1 < c.last_node) {
        top -= step;
        const int n = ++c.wt_node;
        c.dz[n] = step * 100.0;
        if (top >= h - 1e-16) continue;
        c.dz[n] = ((step + top) - h) * 100.0;
        if (c.dz[n] < step * 100.0 / 10000.0 && n > 1) {
            c.dz[n - 1] += c.dz[n];
            --c.wt_node;
        }
    }
}

// The water table fell into a deeper node: the water of the old node above the
// old saturated node is spread down to the new water table.
void spread_after_fall(refit& r, int q, int k, double old_bottom) {
    soil_column& c = r.c;
    const double room =
        q >= 2 ? r.old_dz[q - 1] - (c.water_table - (r.old_dz[q] / 100.0 + old_bottom)) * 100.0 : 0.0;
    if (room > 0.0) {
        const double spread = c.theta[q - 1] * r.old_dz[q - 1] / room;
        for (int n = q - 1; n <= k - 1; ++n) {
            c.theta[n] = spread;
            r.rule_h(n);
        }
    }
    const int m = k - 1;
    const double hydrostatic = c.phead[m + 1] - c.dz[m + 1] / 2.0 - c.dz[m];
    if (!(c.theta[m] < 0.75 * c.thetas[m] && c.phead[m] < hydrostatic)) return;
    c.phead[m] = hydrostatic;
    r.props.theta_from_head(r.props.context, m);
}

// Brings the changed nodes into line with the old column (q the old saturated
// node); false when the column became one node.
bool reconcile(refit& r, int q, double old_bottom) {
    soil_column& c = r.c;
    int k = c.wt_node;
    if (k == q) {
        if (k >= 2 && c.dz[k - 1] > 0.0) {
            c.theta[k - 1] = r.old_dz[k - 1] * c.theta[k - 1] / c.dz[k - 1];
            r.rule_h(k - 1);
        }
    } else if (k < q) {
        // The nodes now below the water table, and the part of the cut node
        // that is, are the aquifer's: the moved water counts them.
    } else if (k == 2 && c.dz[1] < c.g[0]) {
        r.one_node(true);
        return false;
    } else if (q <= 1) {
        // The table fell out of a column without soil nodes: every node above
        // it is new soil, hydrostatic over the saturated node.
        for (int n = k - 1; n >= 1; --n) {
            c.phead[n] = c.phead[n + 1] - c.dz[n + 1] / 2.0 - c.dz[n] / 2.0;
            r.props.theta_from_head(r.props.context, n);
        }
    } else if (k - 1 >= 2 && c.dz[k - 1] < c.dz[k - 2] / 2.0) {
        const int j = k - 1, m = j - 1;
        c.wt_node = j;
        c.dz[m] += c.dz[j];
        c.dz[j] = r.sat_dz;
        c.theta[m] = r.old_dz[m] / c.dz[m] * c.theta[m];
        r.rule_h(m);
        r.place_saturated(j);
    } else {
        spread_after_fall(r, q, k, old_bottom);
    }
    return true;
}

// A node above the saturated node thinner than half of the node above it is
// merged into that node; false when the column became one node.
bool final_check(refit& r) {
    soil_column& c = r.c;
    const int k = c.wt_node, j = k - 1;
    if (j >= 2 && c.dz[j] < c.dz[j - 1] / 2.0) {
        c.theta[j - 1] = (c.dz[j] * c.theta[j] + c.dz[j - 1] * c.theta[j - 1]) / (c.dz[j] + c.dz[j - 1]);
        c.dz[j - 1] += c.dz[j];
        c.wt_node = j;
        c.dz[j] = r.sat_dz;
        r.rule_h(j - 1);
        r.place_saturated(j);
        return true;
    }
    if (!(c.dz[1] < c.g[0])) return true;
    r.one_node(true);
    return false;
}

// Nodes above the saturated node holding more than saturation give the excess
// to the aquifer; the capped nodes become hydrostatic.
void cap_excess(refit& r) {
    soil_column& c = r.c;
    const int k = c.wt_node;
    int capped = 0;
    double capped_dz = 0.0;
    for (int n = k - 1; n >= 1 && c.theta[n] >= c.thetas[n]; --n) {
        c.theta[n] = c.thetas[n];
        capped_dz += c.dz[n];
        ++capped;
    }
    if (capped == 0) return;
    r.sat_head = c.dz[k] / 2.0 + capped_dz;
    c.phead[k] = r.sat_head;
    for (int n = k - 1; n >= k - capped; --n) c.phead[n] = c.phead[n + 1] - c.dz[n + 1] / 2.0 - c.dz[n] / 2.0;
}

// Water (cm) of the soil nodes 1..bottom - 1 of a column.
double soil_water(const double* dz, const double* theta, int bottom) {
    double w = 0.0;
    for (int n = 1; n < bottom; ++n) w += theta[n] * dz[n];
    return w;
}

void rebuild(refit& r, int q, double old_bottom) {
    soil_column& c = r.c;
    if (c.water_table >= c.elevation) {
        r.one_node(false);
        return;
    }
    double top = 0.0, step = 0.0;
    lay_fixed_nodes(r, top, step);
    fill_to_water_table(c, top, step);
    const int k = ++c.wt_node;
    r.place_saturated(k);
    if (!reconcile(r, q, old_bottom) || !final_check(r)) return;
    cap_excess(r);
    r.place_saturated(c.wt_node);
}

}  // namespace

double refit_column(soil_column& c, const column_properties& props, double* old_dz, double* old_theta) {
    const int q = std::min(c.wt_node, c.last_node);
    double old_bottom = c.elevation;
    for (int n = 0; n <= c.last_node; ++n) {
        old_dz[n] = c.dz[n];
        old_theta[n] = c.theta[n];
        if (n >= 1 && n <= q) old_bottom -= c.dz[n] / 100.0;
    }
    c.sat_source = 0;
    c.wt_node = 0;
    refit r{c, props, old_dz, old_theta};
    rebuild(r, q, old_bottom);
    return soil_water(old_dz, old_theta, q) - soil_water(c.dz, c.theta, c.wt_node);
}

}  // namespace zorva
