// Fields of the run record that the time-loop steps keep between passes: the
// flags one step raises for another, the channel state the steps read, the
// peak and progress values, and the water books the steps write through the
// booking routines (books.h).
#pragma once

#include <cstdint>

#include "model/core/checked_array.h"
#include "model/core/model_arrays.h"

namespace zorva {

// Water volumes (m3). The steps add the water they move only through the
// booking routines (books.h); besides, the event start and end steps and the
// event report measure the stores and sums they compare (initial_chan_volume,
// final_chan_volume, basin_soil_water_init, direct_evap_volume,
// net_infil_volume, root_extraction_volume and the Sacramento starting
// storage), the hourly step keeps et_volume_last_hour and the channel
// constituent step clears ov_outlet_water_volume.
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

// Flags, counters and channel state of the time loop.
struct state_loop {
    int ov_routing_active = 0;  // some cell holds routable surface water
    int ov_flux_nonzero = 0;    // some cell face carries flow
    int olake_update_due = 0;   // the overland step ran; the overland lakes follow
    int ov_pump_given = 0;      // overland pumps move water every overland step
    int flush_counter = 0;
    int first_rain_pending = 0;  // the rain step has yet to see the event's first rain
    int redist_active = 0;       // redistribution has started for the event
    int dry_chan_steps = 0;     // dry channel steps of this run's dry period
    int chan_exchange_state = 0;  // result of the last channel routing or stream-aquifer exchange
    int sac_call_count = 0;
    int slink_call_count = 0;
    double hmet_aet_cm = 0.0;
    int snow_present = 0;
    double sac_evap_mm = 0.0, sac_deep_recharge_mm = 0.0, sac_channel_inflow_mm = 0.0, sac_channel_q = 0.0;
    double infil_depth_sum_at_sac = 0.0;
    int peak_year = 0, peak_month = 0, peak_day = 0, peak_hour = 0, peak_minute = 0, peak_second = 0;
    stream_extremes extremes;
    // Outlet volume of the last channel step (the channel discharge qp is the network's).
    double chan_outlet_volume_step = 0.0;
    // Groundwater step: the water table before the solve, pumping (m/s), and
    // water handed from the aquifer to the soil column (cm) by cell.
    array1d<double> water_table_prev, gw_pump_rate, gw_to_unsat_depth;
    double gw_to_unsat_sum = 0.0;  // depth the water-table coupling moved from the Richards columns into the aquifer, cm
    // Output counters: ASCII grid map passes, outlet hydrograph rows, the
    // long-term time stamp of the last hydrograph pass and the time-step
    // numbers of the link/node files.
    int map_number = 0;
    long nhydro_rows = 0;
    double output_time_stamp = 0.0;
    int chan_depth_ts = 0, chan_discharge_ts = 0, chan_velocity_ts = 0;
    int pipe_flow_ts = 0, pipe_head_ts = 0, pipe_tile_ts = 0, nutrient_linknode_ts = 0;
    // Rain progress of the event: the next precipitation record, the elapsed
    // minutes at the first rain, rain intervals since then and the sum of the
    // applied rates.
    array1d<int> richards_step_count;           // steps of each cell's soil column in the event
    int wetland_ground_lowered = 0;             // wetland cells' ground lowered by their depth (once per run)
};

// Pipe-network values the pipe step hands the solver: inflow of each
// superjunction (m3/s), outfall node, link and stage of each superjunction,
// node flows and depths ([node][superlink], m).
struct state_pipe_step {
    array1d<double> sjunc_inflow;
    array2d<double> Q_node, slink_node_depth;
    double outlet_sed_volume = 0.0;  // sediment that left through the outlet cell, m3
};

}  // namespace zorva
