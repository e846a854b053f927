// Water-movement physics whose bodies come with their own work. A project that
// needs one is refused at start-up (check_physics_built); a call all the same
// stops the run with an internal error naming the routine.
#include "model/core/unbuilt.h"
#include "model/process/channel_routing.h"
#include "model/process/evapotranspiration.h"
#include "model/process/infiltration.h"
#include "model/process/overland_flow.h"
#include "model/process/pipe_network.h"
#include "model/process/sacramento.h"

namespace zorva {




int superlink_solve(model_state&, const superlink_args&) {
    stop_unbuilt_routine("superlink_solve");
    return 0;
}
int tile_drain_inflow(model_state&) {
    stop_unbuilt_routine("tile_drain_inflow");
    return 0;
}

}  // namespace zorva
