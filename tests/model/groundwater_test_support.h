// A square aquifer under a fully watershed grid for the groundwater tests:
// uniform conductivity, thickness and storage, cell neighbours as the grid
// gives them, every solver array allocated.
#pragma once

#include <functional>
#include <memory>

#include "grid_test_support.h"
#include "model/core/model_state.h"

namespace gw_testing {

struct aquifer {
    int size = 11;            // rows = cols
    double dx = 10.0;         // m
    double conductivity = 1e-4;  // m/s
    double bottom = -1000.0;  // m
    double head = 0.0;        // m
    double storage = 0.1;
    double relax = 1.5;
    double tolerance = 1e-9;  // m
};

// Boundary code of the cell at (row, col).
using boundary_of = std::function<int(int, int)>;

inline std::unique_ptr<zorva::model_state> make_aquifer(const aquifer& a, const boundary_of& code) {
    using zorva::model_state;
    auto s = grid_testing::make_state(a.size, a.size, a.dx);
    std::vector<std::pair<int, int>> cells;
    for (int r = 1; r <= a.size; ++r)
        for (int c = 1; c <= a.size; ++c) cells.emplace_back(r, c);
    grid_testing::number_mask(*s, cells);
    const auto n = static_cast<std::size_t>(s->ncells);
    for (auto* v : {&s->cell_up, &s->cell_down, &s->cell_left, &s->cell_right, &s->gw_boundary}) v->assign_zero(n);
    for (auto* v : {&s->water_table, &s->aquifer_bottom, &s->elevation, &s->gw_hycond, &s->gw_hycond_row,
                    &s->gw_dist_col, &s->gw_dist_row, &s->gw_storage_coef, &s->gw_static_flux, &s->gw_sat_thickness,
                    &s->gw_trans_col, &s->gw_trans_row, &s->gw_cond_up, &s->gw_cond_down, &s->gw_cond_left,
                    &s->gw_cond_right, &s->gw_diag, &s->gw_rhs, &s->gw_source, &s->gw_leak_rate, &s->gw_pump_rate,
                    &s->water_table_work, &s->gw_line_super, &s->gw_line_diag, &s->gw_line_sub, &s->gw_line_rhs,
                    &s->gw_line_prev, &s->gw_coupling_depth, &s->recharge_depth})
        v->assign_zero(n);
    const auto at = [&](int r, int c) { return r >= 1 && r <= a.size && c >= 1 && c <= a.size ? s->cell_number[r][c] : 0; };
    for (int r = 1; r <= a.size; ++r) {
        for (int c = 1; c <= a.size; ++c) {
            const int k = s->cell_number[r][c];
            s->cell_up[k] = at(r - 1, c);
            s->cell_down[k] = at(r + 1, c);
            s->cell_left[k] = at(r, c - 1);
            s->cell_right[k] = at(r, c + 1);
            s->gw_boundary[k] = code(r, c);
            s->water_table[k] = a.head;
            s->aquifer_bottom[k] = a.bottom;
            s->elevation[k] = a.head + 5.0;
            s->gw_hycond[k] = s->gw_hycond_row[k] = a.conductivity;
            s->gw_dist_col[k] = s->gw_dist_row[k] = a.dx;
            s->gw_storage_coef[k] = a.storage;
        }
    }
    s->gw_simulation = 1;
    s->gw_relax_coeff = a.relax;
    s->gw_lsor_con = a.tolerance;
    s->gw_lsor_dir = 1;
    s->gw_sweep = 1;
    s->quiet = s->options.super_quiet = 1;
    return s;
}

}  // namespace gw_testing
