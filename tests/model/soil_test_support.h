// Shared set-up of the soil, groundwater and initial-state tests: a state of
// a small all-watershed grid, maps written row by row, per-cell arrays made.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"

namespace soil_testing {

// Header of a map of 10 m cells.
inline std::string header(int rows, int cols) {
    char text[256];
    std::snprintf(text, sizeof text, "north: %d\nsouth: 0\neast: %d\nwest: 0\nrows: %d\ncols: %d\n", rows * 10,
                  cols * 10, rows, cols);
    return text;
}

// A state of rows x cols cells, all inside the watershed, numbered row by row.
inline std::unique_ptr<zorva::model_state> grid_state(int rows, int cols, double gridsize = 10.0) {
    auto s = std::make_unique<zorva::model_state>();
    zorva::construct_model_state(*s);
    s->grid.rows = rows;
    s->grid.cols = cols;
    s->grid.gridsize = gridsize;
    s->grid.cell_number = zorva::alloc_2d_int(rows + 1, cols + 1);
    int k = 0;
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) s->grid.cell_number[i][j] = ++k;
    s->grid.ncells = k;
    zorva::clear_error(zorva::err_rec);
    return s;
}

// A map of the given values, row by row (rows x cols of them).
inline std::string map_text(int rows, int cols, const std::vector<double>& values) {
    std::string text = header(rows, cols);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            char v[64];
            std::snprintf(v, sizeof v, "%.10g ", values[static_cast<std::size_t>(i * cols + j)]);
            text += v;
        }
        text += "\n";
    }
    return text;
}

inline std::string uniform_map(int rows, int cols, double value) {
    return map_text(rows, cols, std::vector<double>(static_cast<std::size_t>(rows * cols), value));
}

inline void make(zorva::model_state& s, std::initializer_list<zorva::array1d<double>*> arrays) {
    for (auto* a : arrays) zorva::alloc_1d_double(s.grid.ncells, *a);
}
inline void make_int(zorva::model_state& s, std::initializer_list<zorva::array1d<int>*> arrays) {
    for (auto* a : arrays) zorva::alloc_1d_int(s.grid.ncells, *a);
}

}  // namespace soil_testing
