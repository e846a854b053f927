// The record pairing the model grid with one radar rainfall grid: the model
// grid's size and place, the radar grid's header, each watershed cell's radar
// cell and the radar values of the current record. Part of the run state;
// filled by the radar readers, read by the precipitation steps.
#pragma once

#include <vector>

#include "model/core/model_arrays.h"

namespace zorva {

struct radar_grid_rec {
    // Model grid.
    int model_cols = 0;
    int model_rows = 0;
    double model_west = 0.0;
    double model_north = 0.0;
    double model_cell_size = 0.0;
    array1d<double>* cell_rain = nullptr;  // the run's rain_rate, cells 1..model_ncells
    int model_ncells = 0;
    // Radar grid (header of the event's first radar file).
    int radar_cols = 0;
    int radar_rows = 0;
    double radar_xll = 0.0;
    double radar_yll = 0.0;
    double radar_cell_size = 0.0;
    double radar_extra = 0.0;  // sixth header value, kept but not used
    double radar_west = 0.0;
    double radar_north = 0.0;
    std::vector<int> cell_radar_index;  // per watershed cell 1..model_ncells
    std::vector<double> radar_values;   // radar_cols x r + c, row r from the north
    bool values_exist = false;          // radar_values created by a header
};

}  // namespace zorva
