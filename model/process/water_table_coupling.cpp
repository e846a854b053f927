// The water-table coupling of the Richards soil columns, called by gw_solve
// after each sub-step for every active cell when the Richards columns are on.
#include "model/core/unbuilt.h"
#include "model/process/groundwater.h"

namespace zorva {

// The column re-fit itself is refit_column (water_table.h); it needs the
// Richards moisture-head routines, which this build does not include, so a
// run that couples the columns with the aquifer stops here.
bool couple_water_table(model_state&, int) {
    stop_unbuilt_routine("couple_water_table");
    return false;
}

}  // namespace zorva
