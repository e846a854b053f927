// Wells of the groundwater model: the WELL_TABLE rows that the mapping-table
// reader hands over and the well instances built from the well index map.
// Called by the well-table reader.
#pragma once

#include <forward_list>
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
std::list<well_rec>& well_list();  // kept in process_mem

// One well of the run: a well_rec whose id holds the cell number.
using well_instance = well_rec;

// The run's wells, newest first; released at the end of the run.
std::forward_list<well_instance>& well_instance_list();  // kept in process_mem

// Adds a well instance of its ID's record for every watershed cell whose ID
// is not 0, then releases well_list().
void wells_from_map(const array2d<int>& ids, const array2d<int>& cell_number, int rows, int cols);

// Adds the first well_list() record of `id` as a well of `cell`; a missing ID
// prints the row and column and stops the run.
void add_well_instance(int id, int cell, int row, int col);

// Pumping rate (m/s) of every well cell at time `now`: the well's rate or its
// series value (m3/s) over the cell area. Other cells keep their value.
void well_rates(double now, double gridsize, double* pump_rate);

// Empties well_instance_list (end of a run).
void release_well_instances();

}  // namespace zorva
