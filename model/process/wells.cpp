// Pumping wells of the aquifer: the run's well list built from the well
// index map and the well table, and the pumping rates of each solve.
// Called by the well-table reader and by gw_solve.
#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/process_memory.h"
#include "model/core/time_series.h"
#include "model/process/groundwater_wells.h"

namespace zorva {

std::forward_list<well_instance>& well_instance_list() {
    return kept<std::forward_list<well_instance>>(kept_store::well_instances);
}

void add_well_instance(int id, int cell, int row, int col) {
    for (const well_rec& w : well_list()) {
        if (w.id != id) continue;
        well_instance copy = w;
        copy.id = cell;
        well_instance_list().push_front(copy);
        return;
    }
    rt::print("Error: A well was found in the index map (cell [%d,%d]) that \n  was not found in the well table.\n",
              row, col);
    stop_run(error_already_printed);
}

void wells_from_map(const array2d<int>& ids, const array2d<int>& cell_number, int rows, int cols) {
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            if (ids[r][c] != 0) add_well_instance(ids[r][c], cell_number[r][c], r, c);
    well_list().clear();
}

void well_rates(double now, double gridsize, double* pump_rate) {
    const double area = gridsize * gridsize;
    for (const well_instance& w : well_instance_list()) {
        const double q = w.type == 0 ? w.rate : time_series_value_by_id(w.series_id, now);
        pump_rate[w.id] = q / area;
    }
}

void release_well_instances() { well_instance_list().clear(); }

}  // namespace zorva
