// Rain of the gage records spread over the cells: nearest-gage (Thiessen)
// and inverse-distance interpolation, the interval between two records and
// the check of an event's start against the hydro-meteorological data.
// Called by the precipitation steps; they take the arrays they need.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/core/model_arrays.h"

namespace zorva {

// The watershed grid as the interpolation sees it.
struct rain_grid {
    const array2d<int>& cell_number;  // [row][column], 0 outside the watershed
    int rows = 0;
    int cols = 0;
    double grid_north = 0.0;
    double grid_west = 0.0;
    double gridsize = 0.0;
};

// The gages of one event and their values: gage g of record r at r x ngages +
// g.
struct gage_set {
    int ngages = 0;
    const std::vector<double>& gage_x;
    const std::vector<double>& gage_y;
    const std::vector<double>& gage_values;
};

// Fills gage_weights[c] with the gage nearest to the centre of every cell
// (ties keep the lower-numbered gage). False (reported, fatal) when a cell has
// no gage within 900 km; the cells after it are left as they were.
bool find_neighbor(const gage_set& gages, const rain_grid& grid, array1d<int>& gage_weights);

// rain_rate of every watershed cell from record `record`: the value of a gage
// closer than one cell size, else the mean weighted by 1 / distance².
void rain_inverse_distance(int record, const gage_set& gages, const rain_grid& grid, array1d<double>& rain_rate);

// rain_rate of cells 1..ncells from record `record` of each cell's nearest
// gage.
void thiessen_cell_rain(int record, const gage_set& gages, const array1d<int>& gage_weights, int ncells,
                        array1d<double>& rain_rate);

// Seconds from record date `a` to record date `b` (year, month, day, hour,
// minute).
double record_interval_seconds(const std::array<std::int32_t, 6>& a, const std::array<std::int32_t, 6>& b);

// The hydro-meteorological data period, first and last record.
struct hmet_period {
    int start_year = 0, start_month = 0, start_day = 0, start_hour = 0;
    int end_year = 0, end_month = 0, end_day = 0, end_hour = 0;
};

// 1 when an event starting at the given date lies inside the data period,
// else 0 after the lines that say why.
int check_rain_hmet_dates(int year, int month, int day, int hour, const hmet_period& hmet);

}  // namespace zorva
