// The overland boundary conditions (free outflow over the watershed edge and
// held water surfaces) and the dike low spots, which pass water between a
// cell and one neighbour as over a broad-crested weir.
#include <algorithm>
#include <cmath>

#include "model/process/overland_kernels.h"

namespace zorva {

namespace {

int open_edges(const ov_grid& g, int i) {
    return (g.right[i] == 0) + (g.left[i] == 0) + (g.up[i] == 0) + (g.down[i] == 0);
}

// Free outflow of a slope-boundary cell over its open edges; returns the volume lost.
double slope_outflow(const ov_grid& g, int i, double slope, double& h, double dt) {
    const int k = open_edges(g, i);
    if (k == 0 || !(slope > 0.0) || !(h > 0.0)) return 0.0;
    const double area = g.dx * g.dx;
    const double per_edge = std::sqrt(slope) * std::pow(h, 1.666667) * g.dx / g.rough[i] * dt / area;
    const double loss = std::min(k * per_edge, h);
    h -= loss;
    return loss * area;
}

}  // namespace

ov_boundary_volumes boundary_flux(const ov_grid& g, const int* codes, const double* values, double* depth,
                                  double dt) {
    ov_boundary_volumes v;
    const double area = g.dx * g.dx;
    for (int i = 1; i <= g.ncells; ++i) {
        if (codes[i] == 2 || codes[i] == 3) {
            const double target = std::max(0.0, values[i] - g.elevation[i]);
            const double moved = (target - depth[i]) * area;
            (moved >= 0.0 ? v.head_in : v.head_out) += std::fabs(moved);
            depth[i] = target;
        } else if (codes[i] == 1) {
            v.slope_out += slope_outflow(g, i, values[i], depth[i], dt);
        }
    }
    return v;
}

namespace {

// One side of a low spot: an ordinary cell or an overland lake.
struct weir_side {
    int cell = 0;
    int lake = 0;
    double surface = 0.0;
};

bool locate(const ov_lowspots& s, int row, int col, const double* elevation, const double* depth, weir_side& side) {
    if (row < 1 || row > s.rows || col < 1 || col > s.cols) return false;
    side.cell = (*s.cell_number)[row][col];
    if (side.cell == 0) return false;
    side.lake = s.olake_cell != nullptr ? s.olake_cell[side.cell] : 0;
    side.surface = side.lake != 0 ? s.olakes[side.lake].stage : elevation[side.cell] + depth[side.cell];
    return true;
}

bool neighbour_position(int direction, int& row, int& col) {
    switch (direction) {
        case 1: --row; return true;
        case 2: ++col; return true;
        case 4: ++row; return true;
        case 8: --col; return true;
        default: return false;
    }
}

void change_side(const ov_lowspots& s, const weir_side& side, double* depth, double dh, double area) {
    if (side.lake != 0) {
        s.olakes[side.lake].added_volume += dh * area;
    } else {
        depth[side.cell] += dh;
    }
}

}  // namespace

void lowspot_flow(const ov_lowspots& s, const double* elevation, double* depth, double dt, double dx) {
    const double area = dx * dx;
    for (int k = 1; k <= s.count; ++k) {
        const low_spot& spot = s.spots[k];
        int row = spot.row, col = spot.col;
        weir_side a, b;
        if (!locate(s, row, col, elevation, depth, a) || !neighbour_position(spot.direction, row, col) ||
            !locate(s, row, col, elevation, depth, b))
            continue;
        const double crest = spot.elevation;
        if (std::fabs(a.surface - b.surface) <= 0.001 || !(crest < a.surface || crest < b.surface)) continue;
        const weir_side& high = a.surface > b.surface ? a : b;
        const weir_side& low = a.surface > b.surface ? b : a;
        const double head = high.surface - crest;
        double moved = 1.48 * std::pow(head, 1.5) * spot.width_fraction * dx * dt / area;
        // Never more than the water above the crest, than the higher cell holds, or than levels the two sides.
        moved = std::min(moved, head);
        if (high.lake == 0) moved = std::min(moved, depth[high.cell]);
        const double gap = high.surface - low.surface;
        moved = std::min(moved, (high.lake == 0 && low.lake == 0) ? 0.5 * gap : gap);
        if (!(moved > 0.0)) continue;
        change_side(s, high, depth, -moved, area);
        change_side(s, low, depth, moved, area);
    }
}

}  // namespace zorva
