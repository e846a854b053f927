// The face sweeps and the depth update of the alternating-direction overland
// router (overland_ade.cpp): discharges of one grid direction from one depth
// array, and the new depths from one direction's discharges.
#include <cmath>

#include "model/process/overland_face_laws.h"
#include "model/process/overland_kernels.h"

namespace zorva {

namespace {

struct sweep_context {
    const ov_grid& g;
    const ov_lakes& lakes;
    const double* h;
    double wet_exponent;  // power of e in the wetland surface term of this direction

    bool is_wetland(int i) const { return g.wetland != nullptr && g.wetland[i] > 0; }
    wetland_params wet(int i) const { return wetland_of(g.wetland_props[g.wetland[i]]); }
};

// Water surface of cell i: its lake's surface or its own.
double surface_of(const sweep_context& c, int i, int lake) {
    return lake != 0 ? c.lakes.surface(lake) : c.g.elevation[i] + c.h[i];
}

// The wetland law of cell u (m3/s).
double wetland_law(const sweep_context& c, int u, double sw) {
    const wetland_params w = c.wet(u);
    const double hu = c.h[u];
    if (hu <= w.thickness) return sw * hu * w.layer_k * c.g.dx;
    const double e = hu - w.thickness;
    return (w.thickness * sw * w.layer_k + wetland_surface(sw, e, w, c.wet_exponent)) * c.g.dx;
}

// Manning discharge of a face whose upstream cell is u (m3/s).
double manning_face(const sweep_context& c, int u, int lake_u, double sw) {
    double d = c.h[u] - c.g.reten[u];
    if (lake_u != 0 && c.lakes.mode == ov_lake_mode::channel) d = c.lakes.lake_elev[lake_u] - c.g.elevation[u];
    return manning_unit(sw, c.g.rough[u], d) * c.g.dx;
}

double face_discharge(const sweep_context& c, int i, int j, int li, int lj) {
    const double sw = (surface_of(c, i, li) - surface_of(c, j, lj)) / c.g.dx;
    if (sw == 0.0) return 0.0;
    const int u = sw > 0.0 ? i : j;
    const int lu = sw > 0.0 ? li : lj;
    const bool wi = c.is_wetland(i);
    if (lu == 0 && c.is_wetland(u) && (u == i || wi)) return wetland_law(c, u, sw);
    if (lu == 0 && u == j && c.is_wetland(j) && !wi) {
        // Out of a wetland into an ordinary cell.
        const wetland_params w = c.wet(j);
        const double e = c.h[j] - w.thickness;
        if (c.lakes.mode == ov_lake_mode::plain)
            return e > 0.0 ? wetland_surface(sw, e, w, c.wet_exponent) * c.g.dx : 0.0;
        return manning_unit(sw, c.g.rough[j], e) * c.g.dx;
    }
    return manning_face(c, u, lu, sw);
}

void sweep(const sweep_context& c, const int* nb, int dike_bit, double* q) {
    for (int i = 1; i <= c.g.ncells; ++i) {
        const int j = nb[i];
        if (j == 0 || dike_closed(c.g.dike, i, dike_bit)) {
            q[i] = 0.0;
            continue;
        }
        const int li = c.lakes.lake_of(i);
        const int lj = c.lakes.lake_of(j);
        if (li != 0 && lj != 0) continue;
        q[i] = face_discharge(c, i, j, li, lj);
    }
}

}  // namespace

void ade_sweep_x(const ov_grid& g, const ov_lakes& lakes, const double* h, double* q) {
    sweep({g, lakes, h, five_thirds}, g.right, 2, q);
}

void ade_sweep_y(const ov_grid& g, const ov_lakes& lakes, const double* h, double* q) {
    sweep({g, lakes, h, 1.25}, g.down, 4, q);
}

int ade_depth_update(double* h, double* change, int ncells, const double* q, const int* feed, double dx,
                     double sub_dt, double& cleanup) {
    const double f = sub_dt / (dx * dx);
    for (int i = 1; i <= ncells; ++i) {
        const double old = h[i];
        const double dh = (q[feed[i]] - q[i]) * f;
        change[i] = dh;
        h[i] = old + dh;
        if (h[i] < 0.0) {
            if (sub_dt < 0.001) return 1;
            if (h[i] <= -1e-6) return 2;
            cleanup -= h[i] * dx * dx;
            h[i] = 0.0;
        }
        if (std::fabs(dh) > 0.5 * old && old > 0.001 && sub_dt > 0.01) return 2;
    }
    return 0;
}

}  // namespace zorva
