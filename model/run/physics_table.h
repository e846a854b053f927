// The physics entry points the time-loop steps call, gathered in one table of
// plain function pointers. The table starts with the real routines; a test
// installs its own (recording) table with physics_override and gets the real
// ones back when the override ends. Reading an entry costs one load, so the
// steps stay allocation-free.
#pragma once

#include "model/process/channel_routing.h"
#include "model/process/channel_section.h"
#include "model/process/evapotranspiration.h"
#include "model/process/groundwater.h"
#include "model/process/infiltration.h"
#include "model/process/overland_flow.h"
#include "model/process/pipe_network.h"
#include "model/process/sacramento.h"
#include "model/transport/channel_transport.h"
#include "model/transport/overland_transport.h"

namespace zorva {

struct model_state;

struct physics_table {
    // Precipitation steps, called directly by the loop.
    void (*precip_event_step)(model_state&);
    void (*precip_update_step)(model_state&);
    void (*add_precip_step)(model_state&);
    // Overland flow.
    double (*explicit_overland_route)(model_state&, const overland_route_args&);
    double (*ade_overland_route)(model_state&, const overland_route_args&);
    void (*update_ov_boundary_heads)(model_state&, double);
    void (*ov_boundary_flux)(model_state&, double);
    void (*apply_overland_pumps)(model_state&, double);
    void (*olake_extent)(model_state&, const olake_extent_args&);
    // Soil water and evapotranspiration.
    void (*green_ampt_redist)(model_state&, const infiltration_args&);
    void (*green_ampt_infil)(model_state&, const infiltration_args&);
    void (*layered_green_ampt)(model_state&, const infiltration_args&);
    double (*richards_solve)(model_state&, const infiltration_args&);
    void (*brooks_corey_props)(model_state&, int);
    void (*havercamp_props)(model_state&, int);
    // The next hourly hydro-meteorological record; -1 at the end of the data.
    int (*read_hmet)(model_state&);
    void (*evapo_trans)(model_state&, const evapo_trans_args&);
    void (*lake_evaporation)(model_state&, const channel_neighbours&);
    void (*frozen_ground_index_update)(model_state&, const frozen_ground_args&);
    int (*snow_melt)(model_state&, const snow_melt_args&);
    void (*canopy_interception)(model_state&, const interception_args&);
    double (*et_soil_moisture_update)(model_state&, const et_update_args&);
    void (*sac_sma_step)(model_state&, const sac_step_args&);
    // Groundwater.
    double (*gw_solve)(model_state&, const gw_solve_args&);
    int (*river_aquifer_exchange)(model_state&, const gw_solve_args&);
    // Channels and pipes.
    double (*lateral_inflow)(model_state&, const channel_route_args&);
    void (*update_lake_extent)(model_state&, const channel_neighbours&);
    int (*ex_flow_route)(model_state&, const channel_route_args&);
    void (*ex_section)(model_state&, int);
    int (*superlink_solve)(model_state&, const superlink_args&);
    int (*tile_drain_inflow)(model_state&, const tile_drain_args&);
    // Sediment and constituents.
    void (*overland_erosion)(model_state&, const overland_transport_args&);
    double (*ov_contaminant_transport)(model_state&, const overland_transport_args&);
    void (*rain_constituent_loading)(model_state&, const overland_transport_args&);
    void (*add_melt_mass)(model_state&, const overland_transport_args&);
    void (*add_cell_source_mass)(model_state&, const overland_transport_args&);
    void (*cell_constituent_exchange)(model_state&, const overland_transport_args&);
    void (*cell_constituent_source)(model_state&, const overland_transport_args&);
    void (*chan_ov_constituent_exchange)(model_state&, const overland_transport_args&);
    void (*ov_constituent_advect)(model_state&, const overland_transport_args&);
    void (*chan_sediment_transport)(model_state&, const channel_transport_args&);
    void (*chan_constituent_decay)(model_state&, const channel_transport_args&);
    void (*stream_gw_constituent_exchange)(model_state&, const channel_transport_args&);
    void (*lake_gw_constituent_exchange)(model_state&, const channel_transport_args&);
    void (*chan_wq_route)(model_state&, const channel_transport_args&);
};

// The table of the real routines.
const physics_table& real_physics();

// The table in force (the real one unless a physics_override is alive).
extern const physics_table* physics_in_force;

// The table the steps call through.
inline const physics_table& physics() { return *physics_in_force; }

// Installs `table` for the life of the object, then restores the previous one.
class physics_override {
public:
    explicit physics_override(const physics_table& table);
    ~physics_override();
    physics_override(const physics_override&) = delete;
    physics_override& operator=(const physics_override&) = delete;

private:
    const physics_table* previous_;
};

}  // namespace zorva
