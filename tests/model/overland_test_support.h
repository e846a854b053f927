// A small rectangular watershed for the overland routing tests: every grid
// position is a cell (numbered row by row), the ground falls by `slope`
// towards the last column, and the outlet is the last cell of the last row.
// It owns its arrays and hands the kernels their views.
#pragma once

#include <cmath>
#include <vector>

#include "model/process/overland_kernels.h"

namespace overland_testing {

struct test_plane {
    int rows = 1, cols = 1, n = 1;
    double dx = 10.0;
    std::vector<int> right, down, left, up, dike, wet;
    std::vector<double> z, sx, sy, reten, rough, depth, change, fx, fy, work, pred;
    std::vector<zorva::low_spot> spots;
    zorva::array2d<int> cell_number;

    test_plane(int r, int c, double slope, double n_manning = 0.03, double cell = 10.0)
        : rows(r), cols(c), n(r * c), dx(cell) {
        const auto size = static_cast<std::size_t>(n) + 1;
        for (auto* v : {&right, &down, &left, &up, &dike, &wet}) v->assign(size, 0);
        for (auto* v : {&z, &sx, &sy, &reten, &rough, &depth, &change, &fx, &fy, &work, &pred}) v->assign(size, 0.0);
        cell_number.assign_zero(static_cast<std::size_t>(r), static_cast<std::size_t>(c));
        for (int row = 1; row <= r; ++row) {
            for (int col = 1; col <= c; ++col) {
                const int i = id(row, col);
                cell_number[row][col] = i;
                if (col < c) right[i] = id(row, col + 1);
                if (col > 1) left[i] = id(row, col - 1);
                if (row < r) down[i] = id(row + 1, col);
                if (row > 1) up[i] = id(row - 1, col);
                z[i] = 100.0 - slope * dx * (col - 1);
                rough[i] = n_manning;
            }
        }
        set_slopes();
    }

    int id(int row, int col) const { return (row - 1) * cols + col; }

    // Ground slopes towards the right and lower neighbours from the elevations.
    void set_slopes() {
        for (int i = 1; i <= n; ++i) {
            sx[i] = right[i] ? (z[i] - z[right[i]]) / dx : 0.0;
            sy[i] = down[i] ? (z[i] - z[down[i]]) / dx : 0.0;
        }
    }

    zorva::ov_grid grid() const {
        zorva::ov_grid g;
        g.ncells = n;
        g.dx = dx;
        g.right = right.data();
        g.down = down.data();
        g.left = left.data();
        g.up = up.data();
        g.elevation = z.data();
        g.slope_x = sx.data();
        g.slope_y = sy.data();
        g.reten = reten.data();
        g.rough = rough.data();
        g.dike = dike.data();
        return g;
    }

    // Router arrays with the outlet draining at `outslope` and no lakes.
    zorva::ov_router_io io(double outslope = 0.01) {
        zorva::ov_router_io r;
        r.grid = grid();
        r.depth = depth.data();
        r.change = change.data();
        r.flux_x = fx.data();
        r.flux_y = fy.data();
        r.work = work.data();
        r.predictor = pred.data();
        r.outlet_cell = n;
        r.outslope = outslope;
        r.outlet_drains = true;
        r.quiet = true;
        if (!spots.empty()) {
            r.lowspots.count = static_cast<int>(spots.size()) - 1;
            r.lowspots.spots = spots.data();
            r.lowspots.cell_number = &cell_number;
            r.lowspots.rows = rows;
            r.lowspots.cols = cols;
        }
        return r;
    }

    double storage() const {
        double v = 0.0;
        for (int i = 1; i <= n; ++i) v += depth[static_cast<std::size_t>(i)] * dx * dx;
        return v;
    }

    bool finite() const {
        for (double h : depth)
            if (!std::isfinite(h)) return false;
        return true;
    }
};

// The routing methods as the overland step chooses them: 1 explicit, 2 and 3 alternating-direction.
struct router {
    explicit router(int m) : method(m) {}
    int method = 1;
    zorva::explicit_router_memory memory;
    std::vector<double> saved;
    int sweep = 1;

    zorva::ov_route_result route(const zorva::ov_router_io& io, double dt) {
        if (method == 1) return zorva::explicit_route(io, memory, dt);
        const zorva::ov_route_result r = zorva::ade_route(io, saved, method, sweep, dt);
        sweep = sweep == 1 ? 2 : 1;
        return r;
    }
};

}  // namespace overland_testing
