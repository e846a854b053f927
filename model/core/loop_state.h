// The run's water books: the run and event totals of the water each process
// moves (m3), held by the run record as its member `books`. The booking
// routines (books.h) add the transfers the steps make; the event start and end
// steps, the run end and the balance reports also write some of them directly:
// they clear the per-step and per-event totals, measure the stores they compare
// (initial_chan_volume, final_chan_volume, basin_soil_water_init,
// direct_evap_volume, net_infil_volume, root_extraction_volume, the Sacramento
// storages and sums) and keep et_volume_last_hour and ov_outlet_water_volume.
// Also the channel extremes of the progress line.
#pragma once

#include <cstdint>

#include "model/core/checked_array.h"
#include "model/core/model_arrays.h"

namespace zorva {

// Water volumes (m3) of the run and the event.
struct state_water_books {
    double discharge_volume_sum = 0.0;   // outlet volume of the event
    double outlet_volume_run = 0.0;      // outlet volume of the run
    double ov_outlet_water_volume = 0.0;  // outlet water not yet given its constituent mass
    double lateral_inflow_volume_run = 0.0, lateral_inflow_volume_event_start = 0.0;
    double ov_point_volume_event = 0.0, ov_point_volume_run = 0.0;
    double infil_volume_run = 0.0, infil_depth_sum = 0.0;
    double et_volume_last_hour = 0.0;
    double et_volume_run = 0.0, et_volume_event = 0.0, et_depth_step = 0.0;
    double lake_inflow_volume = 0.0, lake_outflow_volume = 0.0;
    double gw_input_volume_run = 0.0, gw_leakage_volume_run = 0.0, gw_pumping_volume_run = 0.0;
    double gw_to_chan_volume = 0.0, chan_to_gw_volume = 0.0, gw_to_chan_volume_run = 0.0,
           chan_to_gw_volume_run = 0.0;
    double gw_to_lake_volume = 0.0, lake_to_gw_volume = 0.0, gw_to_lake_volume_run = 0.0,
           lake_to_gw_volume_run = 0.0;
    double gw_recharge_volume_run = 0.0, gw_head_boundary_flux_run = 0.0, gw_to_unsat_volume = 0.0;
    // Water the head equations stored in the active cells (storage coefficient
    // times head change): over the last solve, and over the run.
    double gw_stored_volume_step = 0.0, gw_stored_volume_run = 0.0;
    // How far the head equations' water may stray from their sources over the
    // run, as the line relaxation's tolerance allows (m3): the balance check's
    // allowance for the aquifer.
    double gw_solve_slack_run = 0.0;
    double direct_evap_volume_run = 0.0, recharge_volume_run = 0.0, gw_trickle_volume_run = 0.0;
    double direct_evap_volume = 0.0, net_infil_volume = 0.0, recharge_depth_sum = 0.0;
    double root_extraction_volume = 0.0;
    double richards_return_volume_run = 0.0;  // soil water the Richards columns pushed up onto the surface
    double basin_soil_water_init = 0.0, sac_subsurface_volume_start = 0.0;
    double final_chan_volume = 0.0, initial_chan_volume = 0.0;
    double sac_infil_volume = 0.0, sac_et_volume = 0.0, sac_baseflow_volume = 0.0, sac_runoff_volume_total = 0.0;
    double sac_storage_init_mm = 0.0, sac_storage_init_vol = 0.0;
    double sac_rain_total_mm = 0.0, sac_pet_total_mm = 0.0, sac_aet_total_mm = 0.0, sac_runoff_total_mm = 0.0,
           sac_deep_recharge_total_mm = 0.0;
    double lake_evap_volume = 0.0;  // evaporated from the channel-network lakes in the run
    double precip_volume_total = 0.0;  // rain of the run, on cells and lakes
    double olake_inflow_volume = 0.0, olake_outflow_volume = 0.0;  // overland lakes, run totals
    double lake_rain_volume_run = 0.0;  // of precip_volume_total, the rain on the channel-network lakes
    double ov_outlet_volume_run = 0.0;  // of outlet_volume_run, what left through the overland outlet
    // Of lake_inflow_volume and lake_outflow_volume, what the overland routing moved.
    double ov_lake_inflow_volume_run = 0.0, ov_lake_outflow_volume_run = 0.0;
};

// Largest and smallest channel depth and discharge of the last progress line,
// each with the node and link where it was found.
struct stream_extremes {
    double max_depth = 0.0, min_depth = 0.0, max_q = 0.0, min_q = 0.0;
    int max_depth_node = 0, max_depth_link = 0, min_depth_node = 0, min_depth_link = 0;
    int max_q_node = 0, max_q_link = 0, min_q_node = 0, min_q_link = 0;
};

}  // namespace zorva
