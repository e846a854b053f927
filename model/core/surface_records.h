// Records of the overland surface files: one overland lake (LAKE card) and one
// low spot across a dike (SPOT card). Filled by the lake and low-spot file
// readers, checked and used by the surface readers and the overland steps.
#pragma once

#include <cstdint>

namespace zorva {

struct lake_row {
    double init_stage = 0.0;    // initial water-surface elevation, LAKE card
    double stage = 0.0;         // current water-surface elevation
    double added_volume = 0.0;  // volume added in the current step
    double volume = 0.0;        // m3
    std::int32_t cell_count = 0;
    double extent_work[3] = {0.0, 0.0, 0.0};  // working values of the lake extent
};

struct low_spot {
    int row = 0;
    int col = 0;
    int direction = 0;  // 1 top, 2 right, 4 bottom, 8 left
    double width_fraction = 0.0;
    double elevation = 0.0;
    double routing_value = 0.0;
};

}  // namespace zorva
