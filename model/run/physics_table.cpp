// The physics table (see physics_table.h) and its real entries.
#include "model/run/physics_table.h"

#include "model/core/model_state.h"
#include "model/run/run_steps.h"
#include "model/input/hmet_file.h"
#include "model/process/overland_pumps.h"
#include "model/run/run_steps.h"

namespace zorva {

namespace {

// The overland pumps withdraw from the surface water depth of their cells.
void pump_from_cells(model_state& s, double dt) {
    // Table entries take the whole state, so this adapter picks out the depth array, current time
    // and cell size that the pump routine wants.
    apply_overland_pumps(s.overland.ov_depth, dt, s.clock.now, s.grid.gridsize);
}

// Entries are matched to the members of physics_table by position alone, so both lists must keep
// one order. Neighbours such as green_ampt_redist and green_ampt_infil share a signature, and
// swapping them would still compile; an entry left off the end would be a null pointer.
constexpr physics_table real_table = {
    precip_event_step,
    precip_update_step,
    add_precip_step,
    explicit_overland_route,
    ade_overland_route,
    update_ov_boundary_heads,
    ov_boundary_flux,
    pump_from_cells,
    olake_extent,
    green_ampt_redist,
    green_ampt_infil,
    layered_green_ampt,
    richards_solve,
    brooks_corey_props,
    havercamp_props,
    read_hmet,
    evapo_trans,
    lake_evaporation,
    frozen_ground_index_update,
    snow_melt,
    canopy_interception,
    et_soil_moisture_update,
    sac_sma_step,
    gw_solve,
    river_aquifer_exchange,
    lateral_inflow,
    update_lake_extent,
    ex_flow_route,
    ex_section,
    superlink_solve,
    tile_drain_inflow,
    overland_erosion,
    ov_contaminant_transport,
    rain_constituent_loading,
    add_melt_mass,
    add_cell_source_mass,
    cell_constituent_exchange,
    cell_constituent_source,
    chan_ov_constituent_exchange,
    ov_constituent_advect,
    chan_sediment_transport,
    chan_constituent_decay,
    stream_gw_constituent_exchange,
    lake_gw_constituent_exchange,
    chan_wq_route,
};

}  // namespace

const physics_table* physics_in_force = &real_table;

// Gives the real table even while an override is in force, so a caller can copy it and replace
// single entries.
const physics_table& real_physics() { return real_table; }

// Saves the table in force before the body replaces it, which lets overrides nest. Only the
// address is kept, so `table` must outlive the override.
physics_override::physics_override(const physics_table& table) : previous_(physics_in_force) {
    physics_in_force = &table;
}

// Overrides must end in reverse order: with A then B installed, ending B brings back A, and ending
// A the real table.
physics_override::~physics_override() { physics_in_force = previous_; }

}  // namespace zorva
