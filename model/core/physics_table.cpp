// The physics table (see physics_table.h) and its real entries.
#include "model/core/physics_table.h"

#include "model/core/unbuilt.h"
#include "model/process/precip_steps.h"

namespace zorva {

namespace {

// Entries whose routines belong to the input readers of this build's later
// work: until they exist, a call stops the run naming the routine.
int unbuilt_read_hmet(model_state&) {
    stop_unbuilt_routine("read_hmet");
    return -1;
}
void unbuilt_apply_overland_pumps(model_state&, double) { stop_unbuilt_routine("apply_overland_pumps"); }

constexpr physics_table real_table = {
    precip_event_step,
    precip_update_step,
    add_precip_step,
    explicit_overland_route,
    ade_overland_route,
    update_ov_boundary_heads,
    ov_boundary_flux,
    unbuilt_apply_overland_pumps,
    olake_extent,
    green_ampt_redist,
    green_ampt_infil,
    layered_green_ampt,
    richards_solve,
    unbuilt_read_hmet,
    evapo_trans,
    lake_evaporation,
    frozen_ground_index_update,
    snow_melt,
    et_soil_moisture_update,
    sac_sma_step,
    gw_solve,
    river_aquifer_exchange,
    lateral_inflow,
    update_lake_extent,
    ex_flow_route,
    superlink_solve,
    tile_drain_inflow,
    overland_erosion,
    ov_contaminant_transport,
    rain_constituent_loading,
    add_cell_source_mass,
    cell_constituent_exchange,
    cell_constituent_source,
    chan_ov_constituent_exchange,
    ov_constituent_advect,
    chan_sediment_transport,
    chan_constituent_decay,
    stream_gw_constituent_exchange,
    gather_exchange_mass_to_nodes,
    chan_wq_route,
};

const physics_table* active = &real_table;

}  // namespace

const physics_table& real_physics() { return real_table; }

const physics_table& physics() { return *active; }

physics_override::physics_override(const physics_table& table) : previous_(active) { active = &table; }

physics_override::~physics_override() { active = previous_; }

}  // namespace zorva
