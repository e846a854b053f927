// Wells of the groundwater model: the WELL_TABLE rows that the mapping-table
// reader hands over and the well instances built from the well index map.
// Called by the well-table reader.
#pragma once

#include <list>

#include "model/core/model_arrays.h"

namespace zorva {

// One WELL_TABLE row.
struct well_rec {
    int id = 0;
    int type = 0;        // 0: constant pumping rate
    double rate = 0.0;   // constant rate (type 0)
    int series_id = 0;   // time-series index ID (other types)
};

// The rows of the well table, newest first; released by wells_from_map.
extern std::list<well_rec> well_list;

// Adds a well instance of its ID's record for every watershed cell whose ID
// is not 0, then releases well_list.
void wells_from_map(const array2d<int>& ids, const array2d<int>& cell_number, int rows, int cols);

}  // namespace zorva
