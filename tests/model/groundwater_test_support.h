// A square aquifer under a fully watershed grid for the groundwater tests:
// uniform conductivity, thickness and storage, cell neighbours as the grid
// gives them, every solver array allocated.
#pragma once

#include <functional>
#include <memory>

#include "grid_test_support.h"
#include "model/core/model_state.h"

namespace gw_testing {

// The defaults describe one complete aquifer, so a test overrides just the fields it is about.
// With size 11 the grid has 121 cells. The water stands 1000 m above the bottom, so a head change
// of a few metres alters the saturated thickness by less than one percent.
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
    // make_state also clears the shared error record, so an error still pending from earlier is
    // gone once an aquifer is built.
    auto s = grid_testing::make_state(a.size, a.size, a.dx);
    std::vector<std::pair<int, int>> cells;
    for (int r = 1; r <= a.size; ++r)
        for (int c = 1; c <= a.size; ++c) cells.emplace_back(r, c);
    // Numbering has to come first: it sets ncells, which sizes the arrays below, and fills
    // cell_number, from which the neighbours are taken. With each cell marked, (r, c) gets number
    // (r - 1) * size + c; for size 11, (2, 3) is cell 14.
    grid_testing::number_mask(*s, cells);
    const auto n = static_cast<std::size_t>(s->grid.ncells);
    for (auto* v :
         {&s->grid.cell_up, &s->grid.cell_down, &s->grid.cell_left, &s->grid.cell_right, &s->groundwater.gw_boundary})
        v->assign_zero(n);
    for (auto* v : {&s->groundwater.water_table,       &s->groundwater.aquifer_bottom,  &s->grid.elevation,
                    &s->groundwater.gw_hycond,         &s->groundwater.gw_hycond_row,   &s->groundwater.gw_dist_col,
                    &s->groundwater.gw_dist_row,       &s->groundwater.gw_storage_coef, &s->groundwater.gw_static_flux,
                    &s->groundwater.gw_sat_thickness,  &s->groundwater.gw_trans_col,    &s->groundwater.gw_trans_row,
                    &s->groundwater.gw_cond_up,        &s->groundwater.gw_cond_down,    &s->groundwater.gw_cond_left,
                    &s->groundwater.gw_cond_right,     &s->groundwater.gw_diag,         &s->groundwater.gw_rhs,
                    &s->groundwater.gw_source,         &s->groundwater.gw_leak_rate,    &s->groundwater.gw_pump_rate,
                    &s->groundwater.water_table_work,  &s->groundwater.gw_line_super,   &s->groundwater.gw_line_diag,
                    &s->groundwater.gw_line_sub,       &s->groundwater.gw_line_rhs,     &s->groundwater.gw_line_prev,
                    &s->groundwater.gw_coupling_depth, &s->soil.recharge_depth})
        v->assign_zero(n);
    // Cell numbers start at 1, so 0 can stand for "no neighbour". The range test comes before the
    // look-up, which keeps r = size + 1 from indexing past the table.
    const auto at = [&](int r, int c) {
        return r >= 1 && r <= a.size && c >= 1 && c <= a.size ? s->grid.cell_number[r][c] : 0;
    };
    for (int r = 1; r <= a.size; ++r) {
        for (int c = 1; c <= a.size; ++c) {
            const int k = s->grid.cell_number[r][c];
            // For size 11, corner cell 1 gets up 0, left 0, right 2 and down 12.
            s->grid.cell_up[k] = at(r - 1, c);
            s->grid.cell_down[k] = at(r + 1, c);
            s->grid.cell_left[k] = at(r, c - 1);
            s->grid.cell_right[k] = at(r, c + 1);
            s->groundwater.gw_boundary[k] = code(r, c);
            s->groundwater.water_table[k] = a.head;
            s->groundwater.aquifer_bottom[k] = a.bottom;
            // The ground follows the chosen head, 5 m above it, so the water table starts below
            // the surface whatever head a test sets.
            s->grid.elevation[k] = a.head + 5.0;
            // One value serves both directions, and the two distances below are equal too, so
            // neither rows nor columns are favoured.
            s->groundwater.gw_hycond[k] = s->groundwater.gw_hycond_row[k] = a.conductivity;
            s->groundwater.gw_dist_col[k] = s->groundwater.gw_dist_row[k] = a.dx;
            s->groundwater.gw_storage_coef[k] = a.storage;
        }
    }
    s->groundwater.gw_simulation = 1;
    s->run.options.gw_relax_coeff = a.relax;
    s->run.options.gw_lsor_con = a.tolerance;
    s->run.options.gw_lsor_dir = 1;
    s->groundwater.gw_sweep = 1;
    s->run.quiet = s->run.options.super_quiet = 1;
    return s;
}

}  // namespace gw_testing
