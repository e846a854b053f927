// A small rectangular bare plane (cells numbered row by row) with a few
// sediment size classes, owning every array the overland erosion kernels
// take and handing them their view.
#pragma once

#include <vector>

#include "model/transport/ov_erosion_kernels.h"

namespace ov_erosion_testing {

using namespace zorva::erosion_kernels;

// Owns the storage behind an erosion_view and wires up the neighbour links of a rectangular plane.
// The constructor sizes and zeroes every array, a test then fills in the depths, slopes, fluxes
// and pools it needs, and view() hands the kernels raw pointers into those same vectors. What a
// kernel writes is therefore readable here afterwards. A view must not outlive its plane or a
// resize of its vectors.
struct erosion_plane {
    int rows = 1, cols = 1, n = 1, classes = 1;
    double dx = 10.0, dt = 60.0;
    int method = 2, exhausted = 0;
    std::vector<int> right, down;
    std::vector<double> depth, flux_x, flux_y, slope_x, slope_y, rain;
    std::vector<double> tc_coef, tc_exp, crit, splash, detach_coef, detach_exp, detach_crit, tc_factor;
    std::vector<double> diameter, gravity, settling;
    std::vector<double> fract, pools, cap_x, cap_y, qsmax, qsvol, qsconc;

    erosion_plane(int r, int c, int nclasses) : rows(r), cols(c), n(r * c), classes(nclasses) {
        // Cells and classes count from 1, so each extent has one extra slot for the unused index
        // 0.
        const auto cells = static_cast<std::size_t>(n) + 1;
        const auto per_class = static_cast<std::size_t>(classes) + 1;
        right.assign(cells, 0);
        down.assign(cells, 0);
        for (auto* a : {&depth, &flux_x, &flux_y, &slope_x, &slope_y, &rain, &tc_coef, &tc_exp, &crit, &splash,
                        &detach_coef, &detach_exp, &detach_crit, &tc_factor, &cap_x, &cap_y})
            a->assign(cells, 0.0);
        for (auto* a : {&diameter, &gravity, &settling}) a->assign(per_class, 0.0);
        fract.assign(cells * per_class * pool_stride, 0.0);
        pools.assign(cells * per_class * pool_stride, 0.0);
        // Rows are classes + 1 wide: with two classes, class k of cell 1 is at 1 * 3 + k, and slot
        // 0 of the row takes the sum over the classes.
        for (auto* a : {&qsmax, &qsvol, &qsconc}) a->assign(cells * per_class, 0.0);
        for (int row = 1; row <= r; ++row)
            for (int col = 1; col <= c; ++col) {
                // In a 5 x 5 plane, row 2, column 3 is cell 8, with 9 to its right and 13 below.
                // Links in the last column and row stay 0, meaning no neighbour.
                const int i = (row - 1) * c + col;
                if (col < c) right[i] = i + 1;
                if (row < r) down[i] = i + c;
            }
        // Capacity is multiplied by this factor, so the zero fill would stop all transport.
        for (int i = 1; i <= n; ++i) tc_factor[i] = 1.0;
    }

    // Soil of every cell split evenly between the classes.
    void even_soil() {
        for (int i = 1; i <= n; ++i)
            for (int k = 1; k <= classes; ++k) view().fractions(i, k)[soil_fraction] = 1.0 / classes;
    }

    // The view is a temporary, but the reference points into the plane's own storage and outlasts
    // it.
    double& pool(int cell, int k, int p) { return view().pools(cell, k)[p]; }

    // Pool p of class k summed over the cells.
    double total(int k, int p) {
        double t = 0.0;
        for (int i = 1; i <= n; ++i) t += pool(i, k, p);
        return t;
    }

    // Scalars are copied at the call, so a later change to dt or method needs a new view, while
    // array edits show through an existing one.
    erosion_view view() {
        erosion_view v;
        v.ncells = n;
        v.nclasses = classes;
        v.capacity_method = method;
        // An arbitrary nonzero step number: exhausted turns from 0 to 7 when a face's capacity
        // exceeds both pools of its source.
        v.event_steps = 7;
        v.dx = dx;
        v.dt = dt;
        v.cell_right = right.data();
        v.cell_down = down.data();
        v.ov_depth = depth.data();
        v.ov_flux_x = flux_x.data();
        v.ov_flux_y = flux_y.data();
        v.slope_x = slope_x.data();
        v.slope_y = slope_y.data();
        v.rain_rate = rain.data();
        v.tc_coef = tc_coef.data();
        v.tc_exp = tc_exp.data();
        v.crit_stream_power = crit.data();
        v.splash_coef = splash.data();
        v.detach_coef = detach_coef.data();
        v.detach_exp = detach_exp.data();
        v.detach_crit = detach_crit.data();
        v.tc_factor = tc_factor.data();
        v.class_diameter = diameter.data();
        v.specific_gravity = gravity.data();
        v.settling = settling.data();
        v.sed_fract = fract.data();
        v.mass_sed = pools.data();
        v.capacity_x = cap_x.data();
        v.capacity_y = cap_y.data();
        v.ov_qsmax = qsmax.data();
        v.ov_qsvol = qsvol.data();
        v.ov_qsconc = qsconc.data();
        v.sed_exhausted_step = &exhausted;
        return v;
    }
};

}  // namespace ov_erosion_testing
