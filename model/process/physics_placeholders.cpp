// Water-movement physics whose bodies come with their own work. A project that
// needs one is refused at start-up (check_physics_built); a call all the same
// stops the run with an internal error naming the routine.
#include "model/core/unbuilt.h"
#include "model/process/channel_routing.h"
#include "model/process/evapotranspiration.h"
#include "model/process/groundwater.h"
#include "model/process/infiltration.h"
#include "model/process/overland_flow.h"
#include "model/process/sacramento.h"

namespace zorva {

// Defines physics routines so that calls to them link, while each body does no more than pass its
// own name to stop_unbuilt_routine. Nothing is read from or written to the model state or the
// argument records, which is why the parameters are unnamed, and the routines share no data and
// need no order of calls. A routine's real body has to replace its definition here, since two
// definitions of one function with the same signature break the link.
double explicit_overland_route(model_state&, const overland_route_args&) {
    stop_unbuilt_routine("explicit_overland_route");
    return 0.0;
}
double ade_overland_route(model_state&, const overland_route_args&) {
    stop_unbuilt_routine("ade_overland_route");
    return 0.0;
}
void update_ov_boundary_heads(model_state&, double) { stop_unbuilt_routine("update_ov_boundary_heads"); }
void ov_boundary_flux(model_state&, double) { stop_unbuilt_routine("ov_boundary_flux"); }
void olake_extent(model_state&) { stop_unbuilt_routine("olake_extent"); }

// The name is a plain string the compiler does not check against the function, so renaming a
// routine means changing both.
void green_ampt_redist(model_state&, const infiltration_args&) { stop_unbuilt_routine("green_ampt_redist"); }
void green_ampt_infil(model_state&, const infiltration_args&) { stop_unbuilt_routine("green_ampt_infil"); }
void layered_green_ampt(model_state&, const infiltration_args&) { stop_unbuilt_routine("layered_green_ampt"); }
// The 0.0 only satisfies the return type; no equation is solved to get it.
double richards_solve(model_state&, const infiltration_args&) {
    stop_unbuilt_routine("richards_solve");
    return 0.0;
}

void evapo_trans(model_state&) { stop_unbuilt_routine("evapo_trans"); }
void lake_evaporation(model_state&) { stop_unbuilt_routine("lake_evaporation"); }
void frozen_ground_index_update(model_state&, double) { stop_unbuilt_routine("frozen_ground_index_update"); }
int snow_melt(model_state&) {
    stop_unbuilt_routine("snow_melt");
    return 0;
}
double et_soil_moisture_update(model_state&, const et_update_args&) {
    stop_unbuilt_routine("et_soil_moisture_update");
    return 0.0;
}
void sac_sma_step(model_state&, const sac_step_args&) { stop_unbuilt_routine("sac_sma_step"); }

double gw_solve(model_state&, const gw_solve_args&) {
    stop_unbuilt_routine("gw_solve");
    return 0.0;
}
int river_aquifer_exchange(model_state&, const gw_solve_args&) {
    stop_unbuilt_routine("river_aquifer_exchange");
    return 0;
}

double lateral_inflow(model_state&, const channel_route_args&) {
    stop_unbuilt_routine("lateral_inflow");
    return 0.0;
}
void update_lake_extent(model_state&) { stop_unbuilt_routine("update_lake_extent"); }
// Falls back to -1, where the other int routines here give 0, so the two values are not
// interchangeable when these bodies are edited.
int ex_flow_route(model_state&, const channel_route_args&) {
    stop_unbuilt_routine("ex_flow_route");
    return -1;
}

}  // namespace zorva
