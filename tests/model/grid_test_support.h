// Shared set-up of the grid-input tests: a fresh model state of a given grid,
// map headers, and a numbered watershed mask.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"

namespace grid_testing {

inline std::unique_ptr<zorva::model_state> make_state(int rows, int cols, double gridsize) {
    auto s = std::make_unique<zorva::model_state>();
    zorva::construct_model_state(*s);
    s->grid.rows = rows;
    s->grid.cols = cols;
    s->grid.gridsize = gridsize;
    zorva::clear_error(zorva::err_rec);
    return s;
}

// Header of a map whose cells are `size` metres square.
inline std::string header(int rows, int cols, double size = 10.0) {
    char text[256];
    std::snprintf(text, sizeof text, "north: %g\nsouth: 0\neast: %g\nwest: 0\nrows: %d\ncols: %d\n", rows * size,
                  cols * size, rows, cols);
    return text;
}

// A mask grid of the state's size with the given cells marked and numbered
// row by row, and ncells set.
inline void number_mask(zorva::model_state& s, const std::vector<std::pair<int, int>>& cells) {
    s.grid.cell_number = zorva::alloc_2d_int(s.grid.rows + 1, s.grid.cols + 1);
    for (auto [i, j] : cells) s.grid.cell_number[i][j] = 1;
    int k = 0;
    for (int i = 1; i <= s.grid.rows; ++i)
        for (int j = 1; j <= s.grid.cols; ++j)
            if (s.grid.cell_number[i][j]) s.grid.cell_number[i][j] = ++k;
    s.grid.ncells = k;
}

}  // namespace grid_testing
