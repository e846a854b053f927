// Re-fitting of a Richards soil column to a moved water table. Called by
// gw_solve after each sub-step when the Richards columns are on.
#include "model/core/unbuilt.h"
#include "model/process/groundwater.h"

namespace zorva {

// The column re-fit comes with the Richards soil columns; until then a run
// that couples them with the aquifer stops here.
bool couple_water_table(model_state&, int) {
    stop_unbuilt_routine("couple_water_table");
    return false;
}

}  // namespace zorva
