// Fixtures of the mapping-table tests: table rows in their column form,
// index maps and a small watershed.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "grid_test_support.h"

namespace map_table_testing {

// A table row: ID in columns 1-6, description in 7-86, values from 87.
inline std::string row(int id, const std::vector<double>& values, const char* description = "class") {
    char head[128];
    std::snprintf(head, sizeof head, "%-6d%-80s", id, description);
    std::string text = head;
    for (double v : values) {
        char word[64];
        std::snprintf(word, sizeof word, "%g ", v);
        text += word;
    }
    return text + "\n";
}

// An index map of the given IDs, row by row.
inline std::string index_map(int rows, int cols, const std::vector<int>& ids) {
    std::string text = grid_testing::header(rows, cols);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) text += std::to_string(ids[static_cast<std::size_t>(r * cols + c)]) + " ";
        text += "\n";
    }
    return text;
}

}  // namespace map_table_testing
