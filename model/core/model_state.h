// The record of one simulation run, one member per process: precipitation,
// overland flow, soil and infiltration, evapotranspiration and snow,
// groundwater, channels, the pipe network and transport; beside them the run
// itself (its project and option records, settings, outputs and balance
// results), its clock, its grid and its water books. Each process member holds
// that process's arrays, open files, working file names, clocks, switches and
// water volumes, and reaches the project's options through its `options`
// pointer. The run driver creates one record per run and destroys it at the
// end; nothing in it outlives the run.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "model/core/calib_results.h"
#include "model/core/channel_records.h"
#include "model/core/checked_array.h"
#include "model/core/file_handle.h"
#include "model/core/ledger.h"
#include "model/core/loop_state.h"
#include "model/core/model_arrays.h"
#include "model/core/process_clock.h"
#include "model/core/project_options.h"
#include "model/core/q5_flux_rec.h"
#include "model/core/radar_grid_rec.h"
#include "model/core/richards_arrays.h"
#include "model/core/sac_params.h"
#include "model/core/soil_type.h"
#include "model/core/surface_records.h"
#include "model/core/transport_state.h"
#include "model/core/wetland_rec.h"

namespace zorva {

// Limits on names held by the state.
constexpr std::size_t max_path_length = 249;          // working file names
constexpr std::size_t max_project_path_length = 251;  // the project file name
constexpr std::size_t max_tulp_path_length = 75;     // "exchange/" and the TULP card's name

inline constexpr long no_calendar_day = -1;

// The run itself: its project and option records, calibration hand-over,
// console mode and run flag, the run-parameter settings, the mapping-table
// inventory, the exchange with other programs, the run's own output files and
// the results of its water balances.
struct state_run {
    // OPTIMIZE given, or a calibration run (start_run sets it after the cards).
    int optimize = 0;
    calib_results* run_results = nullptr;  // the caller's record, or owned_run_results
    std::unique_ptr<calib_results> owned_run_results;  // created when no caller passed one
    int quiet = 0;
    int running = 0;  // the time loop goes on while non-zero

    // Open files.
    file_handle summary_fp;
    file_handle outlet_hydro_fp, sig_outlet_hydro_fp, out_con_output_fp;
    file_handle depth_ds_fp, discharge_ds_fp, rain_ds_fp, infdep_ds_fp, infrate_ds_fp, surf_moist_ds_fp, ov_conc_ds_fp,
        flood_grid_fp;
    file_handle kmx_hydro_fp;

    // Run settings from the run-parameter cards.
    double timestep = 0.0;  // TIMESTEP card, s: the overland interval
    double dt = 0.0;  // base time step of a loop pass, s
    double dt_copy = 0.0;
    int tot_time = 0;  // minutes
    std::int64_t hyd_write_interval = 0;  // passes
    std::int64_t map_write_interval = 0;  // passes
    double latitude = 0.0;
    double longitude = 0.0;
    double gmt = 0.0;  // time-zone offset, h
    int gmt_given = 0;
    int qout_cfs = 0;
    double m3_to_ft3 = 35.314667;
    int map_type = 0;
    int long_term = 0;  // LONG_TERM, cleared for PVK runs once the events are read
    int end_time_given = 0;
    double end_julian = 0.0;

    // Clocks and their flags.
    int tulp_exchange_due = 0;

    // Outlet discharges and peaks.
    double outlet_q = 0.0;  // m3/s
    double event_peak_q = 0.0;
    double outlet_peak_q = 0.0;
    double peak_time = 0.0;
    double event_min_q = 0.0;  // EVENT_MIN_Q (0.1 m3/s when absent), 0.05 m3/s for a zero or near-zero card

    // Water volumes of the balances (m3).
    double discharge_volume = 0.0;
    double surface_volume = 0.0;
    double rain_volume = 0.0;
    double mass_balance_error = 0.0;
    double initial_surface_volume = 0.0;
    double event_water_in = 0.0, event_water_out = 0.0;
    double mass_balance_error_volume = 0.0;
    int event_limit = 0;  // events ended so far
    // The run's residuals as volumes (m3), and the water that came in (rain and inflows).
    double overall_error_volume = 0.0, overall_water_in = 0.0, surface_error_volume = 0.0;
    double bound_volume_net_out = 0.0;
    double storage_init_total = 0.0, storage_final_total = 0.0, overall_mass_error = 0.0, surface_mass_error = 0.0;

    // Effective switches and values derived from the cards.
    int binary_datasets = 0, datasets_on = 0;

    // Snapshots of the water ledger.
    // The water ledger at the start of the time loop and of the event: the
    // run's and the event's balances take their terms from the change since.
    water_snapshot ledger_run_start, ledger_event_start;

    // The calibration output.
    file_handle optimize_fp;  // optimisation output, opened by the event start-up

    // PVK environment, TULP and Q5 exchange settings.
    int pvk_event_num = 0;  // PVK_EVENT_NUM; 1 when not given, once the first event is read
    const project_options* q5_options = nullptr;  // the Q5 block of the options, when given
    int tulp_today = 0, tulp_next_event_day = 0;  // day numbers of the last exchange line
    file_handle q5_inflow_fp;  // Q5 inflow file
    std::string q5_inflow_path;
    std::unique_ptr<q5_flux_rec> q5_flux;  // Q5 segment fluxes, when on

    // The three option records, as read from the project file.
    project_options options;
    run_params run_parameters;
    rain_params rain_parameters;

    // Working file names.
    std::string tulp_path;  // "exchange/" + name, at most max_tulp_path_length characters
    std::string moist_to_tulp_path, ksat_to_tulp_path, rough_to_tulp_path, poros_to_tulp_path;
    std::string erosivity_to_tulp_path, crop_fact_to_tulp_path, net_erosion_to_tulp_path;
    std::string moist_from_tulp_path, ksat_from_tulp_path, rough_from_tulp_path;
    std::string erosivity_from_tulp_path, crop_fact_from_tulp_path, et_demand_from_tulp_path;

    // Mapping-table inventory (1 when the card and its index map are usable).
    int mt_roughness = 0, mt_interception = 0, mt_retention = 0, mt_green_ampt_infiltration = 0;
    int mt_green_ampt_initial_soil_moisture = 0, mt_richards_havercamp = 0, mt_richards_brooks = 0;
    int mt_evapotranspiration = 0, mt_sediments = 0, mt_soil_erosion_props = 0, mt_contaminant_transport = 0;
    int mt_wetland_properties = 0, mt_overland_boundary = 0, mt_well_table = 0, mt_groundwater = 0;
    int mt_area_reduction = 0, mt_kvt_n = 0, mt_kvt_p = 0, mt_kvt_oth = 0, mt_kvt_c = 0, mt_dispersion = 0;
    // Stream mapping-table inventory.
    int st_roughness = 0, st_kvt_n = 0, st_kvt_p = 0, st_kvt_c = 0, st_kvt_oth = 0, st_code6 = 0;

    // Kept between passes of the time loop.
    int flush_counter = 0;
    int peak_year = 0, peak_month = 0, peak_day = 0, peak_hour = 0, peak_minute = 0, peak_second = 0;
    // Output counters: ASCII grid map passes, outlet hydrograph rows, the
    // long-term time stamp of the last hydrograph pass and the time-step
    // numbers of the link/node files.
    int map_number = 0;
    long nhydro_rows = 0;
    double output_time_stamp = 0.0;
    int nutrient_linknode_ts = 0;

    // Sediment at the outlet.
    double outlet_sed_volume = 0.0;  // sediment that left through the outlet cell, m3
};

// Master clock, calendar and the event schedule (Julian days unless noted);
// each process keeps its own clock in its member.
struct state_clock {
    double start_julian = 0.0;
    double time_tolerance = 0.0;
    double dt_days = 0.0;
    double now = 0.0;
    double start_time = 0.0;
    std::int64_t step = 0;  // loop passes made
    int steps_started = 0;
    double elapsed_minutes = 0.0;
    double event_start = 0.0;
    double end_time = 0.0;
    int event_steps = 0, event_steps2 = 0;  // pass counters
    // Event state of the schedule, set at the start by init_clocks.
    int event_mode = 0, event_status = 0, event_ended = 0, event_continue = 0;
    int dry_after_rain_told = 0;  // a single event's surface has dried after its rain (told once)

    // Calendar date of the master clock.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    int second = 0;  // whole seconds of `seconds`
    double seconds = 0.0;  // seconds of the minute (with the 0.01 s of the conversion)
    int day_of_year = 0;
    // Day number of the date fields above (no_calendar_day: not yet derived) and
    // the February length of their year; the master clock re-derives the date
    // only when the day changes.
    long calendar_day_number = no_calendar_day;
    int calendar_feb_days = 28;
};

// The watershed grid: its size, the header of the last map read, the cells
// and their neighbours, ground elevations and slopes, the outlet cell.
struct state_grid {
    int map_rows = 0;
    int map_cols = 0;
    double grid_north = 0.0, grid_south = 0.0, grid_east = 0.0, grid_west = 0.0;
    int grass_float_maps = 1;
    int ncells = 0;
    array2d<int> cell_number;  // [row][column], 0 outside the watershed
    int outlet_cell = 0;
    double watershed_area = 0.0;  // m2
    // Neighbour cell numbers (0 none), elevation (m) and slopes (m/m) by cell.
    array1d<int> cell_right, cell_down, cell_left, cell_up;
    array1d<double> elevation, slope_x, slope_y;

    // Open files.
    file_handle watershed_mask_fp, elevation_fp;

    // Run settings from the run-parameter cards.
    int rows = 0;
    int cols = 0;
    int cell_row = 0;  // the input readers size every cell grid by these two
    int cell_col = 0;
    int outrow = 0;
    int outcol = 0;
    double outslope = 0.0;
    double gridsize = 0.0;  // m
};

// Precipitation: events, uniform rain, gages and radar, its clock and file.
struct state_precip {
    const project_options* options = nullptr;  // the project's options (set by construct_model_state)
    int nevents = 0;
    int event_number = 0;
    int precip_read_status = 1;
    int nrecords = 0;  // overland steps with uniform rain
    int precip_unif = 0, precip_started = 0, rain_this_event = 0;
    int gage_thiessen = 0, gage_inv_distance = 0;  // gage interpolation switches
    int precip_type = 0;  // non-zero for radar events
    int start_time_code = 0, start_date_code = 0;
    int event_start_year = 0, event_start_month = 0, event_start_day = 0, event_start_hour = 0, event_start_minute = 0;
    std::array<double, 2000> event_starts{};  // Julian start of event k at [k], k from 1
    // The event read last from the precipitation file (read_precip_event).
    int precip_depths = 0, precip_rates = 0, precip_accum = 0;  // GAGES, RATES, ACCUM records
    int ngages = 0;
    int precip_event_cards = 0;  // EVENT cards found since the file was last rewound
    int precip_line = 1;  // line of the precipitation file read next
    int radar_used = 0;  // some event of the file names radar grid files
    std::vector<double> gage_x, gage_y;  // by gage 1..ngages
    std::vector<double> gage_values;  // gage g of record r at r x ngages + g
    std::vector<std::array<std::int32_t, 6>> record_dates;  // records 1..nrecords: y, m, d, h, min, unused
    std::vector<std::string> radar_filenames;  // record r at r - 1; entry nrecords repeats the last
    radar_grid_rec radar_grid;
    int rain_steps = 0;  // overland steps of the event with rain
    double first_rain_time = 0.0;  // minutes into the run when the event's rain began
    // Rain of the current event: the record applied next, the applied rates
    // summed over cells and intervals, and the nearest gage of each cell
    // (Thiessen events).
    int precip_record = 1;
    double rain_rate_sum = 0.0;
    array1d<int> gage_weights;

    // Open files.
    file_handle precip_fp;

    // Clocks and their flags.
    process_clock precip_clock;

    // Kept between passes of the time loop.
    int first_rain_pending = 0;  // the rain step has yet to see the event's first rain
};

// Overland flow: routing state, surface water, interception, retention,
// roughness, dikes, low spots, wetlands, boundaries and overland lakes, by
// cell; its clock, files, switches and water volumes.
struct state_overland {
    const project_options* options = nullptr;  // the project's options (set by construct_model_state)
    int ade_sweep = 1;
    int con_sweep = 1;
    array1d<double> ov_depth, ov_depth_start, depth_map, rain_rate, ov_depth_change, ov_flux_x, ov_flux_y, cell_work,
        ov_step_work, max_ov_depth, ov_discharge, cell_work_b, exfil_depth;
    array1d<double> storage_capacity, interception_coeff, interception_store, net_rain_rate;
    array1d<double> reten_depth, roughness;
    array1d<int> olake_map_id, olake_cell;
    array1d<int> dike_cells;
    int nlowspots = 0;
    std::vector<low_spot> lowspots;  // 1-based, nlowspots + 1 records
    array1d<int> wetland_id;
    int nwetlands = 0;
    std::vector<wetland_rec> wetland_props;  // by wetland number 1..nwetlands (largest ID + 1 records)
    array1d<double> ov_boundary_value, ov_boundary_value2;
    array1d<int> ov_boundary_codes;
    // Overland lakes: 1-based records, noverland_lakes + 1 of them.
    int noverland_lakes = 0;
    std::vector<lake_row> overland_lakes;
    int olake_inflow_pending = 0;  // rain fell on an overland lake in this interval
    array1d<double> ov_flux_predictor;  // predictor discharges of the predictor-corrector router, m3/s

    // Open files.
    file_handle storage_capacity_fp, interception_coeff_fp, overland_lake_map_fp, overland_lake_file_fp, reten_depth_fp,
        roughness_fp, ov_init_depth_fp;
    file_handle out_dep_output_fp;

    // Clocks and their flags.
    process_clock ov_clock;

    // Water volumes of the balances (m3).
    double initial_ov_volume = 0.0;
    double olake_volume_init = 0.0;
    // Event water balance, formed when an event ends: run totals kept by the
    // process steps, their copies at the event start and the event differences.
    double olake_volume_final = 0.0;
    double interception_volume = 0.0, interception_volume_event_start = 0.0, interception_volume_event = 0.0;
    // Canopy water left to evaporate when an event starts and the store is emptied.
    double interception_emptied_volume_run = 0.0;
    double slope_bound_volume_out = 0.0, slope_bound_volume_out_event_start = 0.0, slope_bound_volume_out_event = 0.0;
    double head_bound_volume_out = 0.0, head_bound_volume_out_event_start = 0.0, head_bound_volume_out_event = 0.0;
    double head_bound_volume_in = 0.0, head_bound_volume_in_event_start = 0.0, head_bound_volume_in_event = 0.0;
    double ov_cleanup_volume = 0.0, ov_cleanup_volume_event_start = 0.0, ov_cleanup_volume_event = 0.0;
    double olake_volume_error = 0.0;

    // Effective switches and values derived from the cards.
    int roughness_given = 0;
    double retention = 0.0;  // uniform retention, 1.0 when none is given

    // Kept between passes of the time loop.
    int ov_routing_active = 0;  // some cell holds routable surface water
    int ov_flux_nonzero = 0;  // some cell face carries flow
    int olake_update_due = 0;  // the overland step ran; the overland lakes follow
    int wetland_ground_lowered = 0;  // wetland cells' ground lowered by their depth (once per run)
};

// Soil and infiltration (Green-Ampt, redistribution, layered soil, Richards
// columns, Sacramento accounting) by cell: conductivity m/s, capillary head
// m; the redistribution column depths and water in cm; the soil types, the
// soil-moisture output locations, its clocks, files, switches and volumes.
struct state_soil {
    const project_options* options = nullptr;  // the project's options (set by construct_model_state)
    double top_layer_depth_cm = 10.0;
    array2d<int> soil_type;  // soil-type grid
    array1d<int> cell_soil_type;
    array1d<double> surf_moisture;
    array1d<double> conductivity, capillary, porosity, pore_index, residual_sat, ga_column6, area_reduction;
    array1d<double> moisture, ga_pulse_infil_depth, ga_pulse_infil_prev, infil_rate, recharge_depth, infil_depth;
    array1d<double> ga_front_theta, ga_front_depth, infil_since_et, soil_column_depth_cm, column_water_cm,
        top_layer_water_cm, lower_layer_water_cm;
    array1d<int> ga_dry_mark, ga_redist_start_mark, ga_redist_state, ga_last_wet_mark;
    array1d<double> layered_ga_state;
    array1d<double> cell_specific_yield, cell_topo_index;
    int ntheta_locations = 0;
    array1d<int> theta_location_cell, theta_location_ndepths;
    array2d<int> theta_location_nodes;

    // Open files.
    file_handle soil_type_map_fp, soil_layer_input_fp, moisture_fp, conductivity_fp, capillary_fp, porosity_fp,
        pore_index_fp, residual_sat_fp;
    file_handle in_theta_location_fp;
    file_handle out_theta_location_fp;

    // Clocks and their flags.
    int ga_step_counter = 0;  // pass counters
    int redist_start_flag = 0;  // redistribution clock started at the run start
    process_clock infil_clock;
    process_clock sac_clock;

    // Water volumes of the balances (m3).
    double infil_volume = 0.0;
    double soil_column_volume_init = 0.0, soil_volume_init = 0.0;
    double sac_subsurface_volume_end = 0.0;
    double recharge_volume = 0.0, soil_volume_event_start = 0.0, soil_volume_final = 0.0, richards_mass_error = 0.0;
    int soil_nodes_start = 0, soil_nodes_end = 0;
    double richards_error_volume = 0.0;
    double basin_soil_water_final = 0.0;  // fraction
    double soil_layer_error_volume = 0.0;
    double soil_layer_mass_error = 0.0;
    double sac_storage_final_mm = 0.0, sac_storage_final_vol = 0.0, sac_mm_to_m3 = 0.0;
    double sac_et_total_vol = 0.0, sac_rain_total_vol = 0.0;

    // Effective switches and values derived from the cards.
    double soil_moist_depth_cm = 0.0;
    int green_ampt_on = 0, inf_redist = 0, inf_richards = 0, inf_layered_soil = 0, cont_inf_redist = 0;
    int moisture_given = 0;
    int conductivity_given = 0, capillary_given = 0, porosity_given = 0, pore_index_given = 0, residual_sat_given = 0;
    int inf_rate_map_on = 0;
    double uniform_initial_moisture = 0.0;

    // Richards soil columns.
    int richards_node_dim = 0;
    richards_node_arrays richards_nodes;
    array1d<int> layer1_last_node, layer2_last_node, layer3_last_node;
    array1d<int> cell_soil_nodes, cell_wt_node, richards_cell_on;
    // Sub-step carried between intervals (h); each column's mean saturated
    // conductivity (cm/h) and soil depth (cm).
    array1d<double> richards_dt_hours, soil_mean_ks, soil_column_depth;
    // Interface conductivities and the heads of the previous iteration, by node.
    array1d<double> richards_kmean, richards_head_prev;
    array1d<double> net_infil_depth;
    // Water the roots took from the nodes below the top node since the event start (m);
    // the top node's share leaves through the top face, in net_infil_depth.
    array1d<double> root_extraction_depth;
    array1d<double> soil_gw_work;
    // Solver troubles since the last event's end, warned about once per event:
    // sub-steps stopped at the iteration limit, head values that were not numbers.
    long richards_unconverged = 0, richards_nan_solutions = 0;

    // Sacramento soil-moisture accounting (initial storages in mm).
    sac_params sac;
    int num_basins = 0;
    double sac_uztwc_init = 0.0, sac_uzfwc_init = 0.0, sac_lztwc_init = 0.0, sac_lzfpc_init = 0.0, sac_lzfsc_init = 0.0;

    // Working file names.
    std::string soil_type_map_path;  // the SOIL_TYPE_MAP card, else the mapping table's index map

    // Soil types.
    std::array<soil_type_rec, soil_type_count> soil_types{};

    // Kept between passes of the time loop.
    int redist_active = 0;  // redistribution has started for the event
    int sac_call_count = 0;
    double sac_evap_mm = 0.0, sac_deep_recharge_mm = 0.0, sac_channel_inflow_mm = 0.0, sac_channel_q = 0.0;
    double infil_depth_sum_at_sac = 0.0;
    // Rain progress of the event: the next precipitation record, the elapsed
    // minutes at the first rain, rain intervals since then and the sum of the
    // applied rates.
    array1d<int> richards_step_count;  // steps of each cell's soil column in the event
};

// Hydro-meteorology, evapotranspiration and snow by cell, with the
// meteorological data, their clocks, files, switches and volumes.
struct state_et {
    const project_options* options = nullptr;  // the project's options (set by construct_model_state)
    int hmet_start_year = 0, hmet_start_month = 0, hmet_start_day = 0, hmet_start_hour = 0;  // first record
    double snow_latent_heat = 80.0;
    double snow_longwave_out = 27.0;
    array1d<double> albedo, snow_water_equiv, frozen_ground_index, root_depth, cum_et_depth, et_rate_wet, et_rate_dry,
        surface_temp, hmet_work2;
    array1d<double> vheight, tcoeff, canopy, wilting_point;
    // The hour delivered by read_hmet, the dates of the data and its counts.
    double hmet_direct_rad = 0.0, hmet_global_rad = 0.0, hmet_cloud_cover = 0.0, hmet_temperature = 0.0,
        hmet_rel_humidity = 0.0, hmet_pressure = 0.0, hmet_wind_speed = 0.0;
    int hmet_end_year = 0, hmet_end_month = 0, hmet_end_day = 0, hmet_end_hour = 0;  // last record
    int hmet_nrecords = 0, hmet_call_count = 0, hmet_repaired = 0;
    std::string hmet_station;  // SAMSON station name
    double hmet_station_lat = 0.0, hmet_station_lon = 0.0;
    int decimal_day_stamps = 1;
    array1d<double> melt_volume;  // snow melt by cell since the constituent step took it, m3

    // Open files.
    file_handle albedo_fp, vheight_fp, tcoeff_fp, canopy_fp, wilting_point_fp;
    file_handle evap_out_fp, hmet_fp;

    // Clocks and their flags.
    process_clock hmet_clock, et_clock;

    // Water volumes of the balances (m3).
    double snow_volume_init = 0.0, snow_volume_final = 0.0;
    double snow_volume_final_run = 0.0;

    // Effective switches and values derived from the cards.
    int albedo_given = 0, vheight_given = 0, tcoeff_given = 0, canopy_given = 0, wilting_point_given = 0;

    // Kept between passes of the time loop.
    double hmet_aet_cm = 0.0;
    int snow_present = 0;
};

// Groundwater: settings, the water table and aquifer, wells, by-cell solver
// arrays (m/s), the line solver's system, its clock, files, paths and volumes.
struct state_groundwater {
    const project_options* options = nullptr;  // the project's options (set by construct_model_state)
    // GW_SIMULATION as the run takes it: only with a WATER_TABLE card.
    int gw_simulation = 0;
    int gw_sweep = 1;
    // AQUIFER_DELTA_Z with the simulated aquifer; the soil reader sets its own
    // node spacing for Richards columns over an aquifer that is not simulated.
    double aquifer_delta_z = 0.0;
    // GW_OUTPUT as the run takes it: only with the simulated aquifer.
    int gw_output = 0;
    int wells_on = 0;
    int nstatic_flux = 0;
    int nwell_level_points = 0;
    array1d<int> well_level_row, well_level_col;
    int gw_surface_any = 0;  // a cell whose water table reaches the surface
    array1d<int> gw_surface_cell;
    array1d<double> water_table, water_table_work, aquifer_bottom;
    array1d<double> gw_leak_rate;
    array1d<int> gw_boundary;
    array1d<double> stream_gw_work;
    array1d<double> gw_cond_up, gw_cond_down, gw_cond_left, gw_cond_right, gw_diag, gw_rhs;
    array1d<double> gw_static_flux, gw_source, gw_sat_thickness, gw_trans_col, gw_trans_row, gw_dist_col, gw_dist_row,
        gw_storage_coef, gw_porosity, gw_hycond, gw_hycond_row;
    // gw_line_prev: the heads before a line update of the line relaxation.
    array1d<double> gw_line_prev;
    array1d<double> gw_coupling_depth;  // cm moved from the soil column into the aquifer by the last coupling

    // Open files.
    file_handle water_table_fp, aquifer_bottom_fp, gw_boundfile_fp, gw_hycond_map_fp, gw_porosity_map_fp,
        well_location_fp;
    file_handle gw_well_level_fp;
    file_handle gw_output_fp;
    file_handle gw_hotstart_fp, satsource_fp;

    // Clocks and their flags.
    process_clock gw_clock;

    // Water volumes of the balances (m3).
    double exfil_volume = 0.0, exfil_volume_event_start = 0.0, exfil_volume_run = 0.0;
    double gw_volume_init = 0.0;
    double gw_error_volume = 0.0;
    double gw_volume_final = 0.0, gw_mass_error = 0.0;

    // Effective switches and values derived from the cards.
    int write_satsource = 1;

    // One line's tridiagonal system of the head solver (the Richards columns solve theirs in it too).
    array1d<double> gw_line_super, gw_line_diag, gw_line_sub, gw_line_rhs;

    // End-of-run files: the fixed map names.
    std::string gw_hotstart_path = "hotstart_file", satsource_path = "satsource_file";

    // Kept between passes of the time loop.
    // Groundwater step: the water table before the solve, pumping (m/s), and
    // water handed from the aquifer to the soil column (cm) by cell.
    array1d<double> water_table_prev, gw_pump_rate, gw_to_unsat_depth;
    // depth the water-table coupling moved from the Richards columns into the aquifer, cm
    double gw_to_unsat_sum = 0.0;
};

// Channel network with its lakes, structures, pumps and point sources; its
// clock, files, paths, switches and water volumes.
struct state_channel {
    const project_options* options = nullptr;  // the project's options (set by construct_model_state)
    int nlinks = 0;
    int link_dim = 0;
    int node_dim = 0;
    int nhyd_locations = 0;
    int lake_init_pending = 1;
    // Channel [node][link] state and link data used at the channel start.
    array1d<int> nx1, link_type;
    array1d<double> link_dx;
    array2d<double> yp, bel, chan_depth, area;
    // Channel-network lakes: lake of each cell (0 none); levels by lake 1..nlakes.
    int nlakes = 0;
    array1d<int> lake_cell;
    array1d<double> lake_minwse, lake_elev;
    // Grid-stream cells: node count and cell number of each entry; cells holding channel nodes.
    int nstream_cells = 0;
    array1d<int> stream_cell_nnodes;
    array2d<int> gst_gnum;
    array1d<int> stream_cell_mark;
    double chan_volume_init = 0.0;  // m3
    // Channel input file: global cards, links, nodes and connectivity.
    double chan_alpha = 0.0, chan_beta = 0.0, chan_theta = 0.0;
    int max_nodes = 0;
    int node_link_size = 0;
    array1d<int> link_ref, nuslinks, dslink, link_nodes, break_erode_index;
    array1d<double> inv_mannings_n;
    array2d<int> uslinks, table_num;
    array2d<double> qp, qp_vol, bottom, bankfull_dep, sslope, sslope2, max_eros, Krb, Mrb, slot_wid, slot_dep;
    // The network as read (the routing's lake capture changes the working copy).
    int nlinks_og = 0;
    array1d<int> nx1_og, nuslinks_og, dslink_og, link_type_og;
    array2d<int> og_uslinks;
    // Hydraulic structures, point sources and pumps ([node][link] tables).
    int nstruct_elements = 0;
    std::vector<structure_element> structures;  // 1..nstruct_elements
    std::vector<link_struct_range> link_structs;  // 0..link_dim
    array2d<time_series*> stream_pointsource;
    array2d<const pump_rec*> stream_pumps;
    std::list<pump_rec> pump_list;  // every channel pump, newest first
    // Break-point sections and their depth tables [row][table].
    int max_npairs = 0, max_num_interp = 0, nxsec_tables = 0, nbreak_erode_links = 0;
    array2d<double> xarea, xtw, xk, xp, xi1, xdkda;
    array1d<int> table_npairs, table_npts;
    array1d<double> table_dy;
    array3d<double> xbp_lnn, ybp_lnn;  // [erodible link][node][pair]
    array2d<double> max_yp;
    // Grid-stream entries [stream cell][entry].
    int max_stream_cell_nodes = 0;
    array2d<int> gst_link, gst_node;
    array2d<double> gst_pct, gst_sac_weight, gst_Vlat, gst_qriv, gst_qriv_vol, gst_Vp;
    // Network set-up: working [node][link] arrays, cells of the nodes, lakes and pipe outlets.
    int chan_gw_exchange = 0;
    double lake_volume_init_total = 0.0;  // m3
    array1d<double> lake_volume;  // m3 by lake, from the lake set-up
    array2d<double> yp_max_flood, area_old, conv, stdummy, topw, qriv, qlat;
    array2d<int> con_vect;  // cell number of each node
    array1d<int> connect_index_a, connect_index_b;  // link and node of a channel cell
    array1d<int> gw_boundary_og;
    array1d<double> lake_stream_loss_work;
    array1d<int> sjunc_outlet_node, sjunc_outlet_link;
    array1d<double> sjunc_outlet_stage, sjunc_outlet_q;
    array1d<double> sjunc_outlet_pending;  // m3 let out at a channel outfall, not yet in the channels
    // Channel-network lakes (1-based by lake; lake_search [lake][1 row, 2 column][point]).
    array1d<int> link_lake, lake_search_npts, lake_ncells, lake_losses, lake_cell_flag;
    array1d<double> lake_initwse, lake_maxwse, lake_volume_prev, lake_volume_old, lake_area, lake_evap,
        lake_bed_thickness;
    array1d<double> lake_inflow_event, lake_outflow_event;  // volumes exchanged in the current step (m3)
    array3d<int> lake_search;
    array2d<double> pct_flooded;  // [node][link]
    // Channel hotstart and the hydrograph location list.
    file_handle read_chan_hotstart_fp, step_values_fp;
    array1d<int> hyd_location_link, hyd_location_node;  // by location 1..nhyd_locations
    array1d<double> stream_cell_topo_index;  // by cell, for the Sacramento weights
    // Explicit routing: a break-point depth or area beyond its table this event;
    // the router's first call of the run sized its work storage; volume through
    // each hydrograph location; lake volumes at the channel step's start; lake-bed
    // seepage rate per cell (m3/s per metre of cell width, into the lake; set by
    // the aquifer exchange) and its booked volume by cell; water moved
    // between each stream cell and the channels (m3).
    int xsec_table_exceeded = 0;
    int chan_route_ready = 0;
    array1d<double> hyd_location_volume, lake_volume_start, lake_seepage_rate, lake_seepage_cell_volume,
        cell_lateral_volume;

    // Open files.
    file_handle chan_depth_hotstart_fp;  // channel hotstart (water-surface profile) input
    file_handle links_fp, nodes_fp, stream_cell_fp, channel_input_fp, wat_surf_profile_out_fp, dis_profile_out_fp,
        write_chan_hotstart_fp, chan_discharge_hotstart_fp, in_hyd_location_fp, in_hyd_output_fp, lake_output_fp,
        chan_depth_fp, chan_discharge_fp, chan_velocity_fp, flood_stream_fp;

    // Clocks and their flags.
    int lake_above_min = 0;  // a channel lake starts above its minimum level
    int chan_event_clock = 0;  // the channel clock runs on event time
    double chan_time_step = 0.0;  // channel step (minutes once the clocks start)
    process_clock chan_clock;

    // Water volumes of the balances (m3).
    double stream_point_source_volume_run = 0.0, stream_point_source_volume_event_start = 0.0,
        stream_point_source_volume_event = 0.0;
    double stream_point_sink_volume_run = 0.0, stream_point_sink_volume_event_start = 0.0,
        stream_point_sink_volume_event = 0.0;
    // Water FIRST_ORDER_CHAN_Q brings to the head of every link without upstream links.
    double first_order_volume_run = 0.0, first_order_volume_event_start = 0.0, first_order_volume_event = 0.0;
    double lake_point_source_volume_run = 0.0, lake_point_source_volume_event_start = 0.0,
        lake_point_source_volume_event = 0.0;
    double lake_point_sink_volume_run = 0.0, lake_point_sink_volume_event_start = 0.0,
        lake_point_sink_volume_event = 0.0;
    double lake_evap_volume_event_start = 0.0, lake_evap_volume_event = 0.0;
    // Water the channel sections added to raise negative areas to zero.
    double chan_cleanup_volume = 0.0, chan_cleanup_volume_event_start = 0.0, chan_cleanup_volume_event = 0.0;
    double lake_volume_init_event = 0.0, lake_volume_final_event = 0.0;
    double chan_point_volume_run = 0.0;
    double lake_volume_final_run = 0.0;
    double lake_volume_error = 0.0;

    // Effective switches and values derived from the cards.
    int lakes_on = 0;
    int chan_mesh = 0, chan_init_run = 0, chan_explic = 0, chan_drain = 0;
    int trap_slot_xsecs = 0, table_slot_xsecs = 0, xsec_tables_read = 0;
    // Copied from the cards only with explicit routing (copy_explicit_channel),
    // as code of any run reads them: without explicit routing they stay off.
    // The router's other cards are read from the options.
    int overbank_flow = 0, non_ortho_channels = 0;
    int explic_backwater = 0, explic_hotstart = 0;
    int write_chan_hotstart = 0;  // the hotstart writer also runs with the mesh router
    double first_order_chan_q = 0.0;
    int stream_loss = 0;  // also set by the groundwater cards (copy_groundwater)
    int map_chan_discharge_given = 0;  // cleared by the card checks without explicit routing

    // Kept between passes of the time loop.
    int dry_chan_steps = 0;  // dry channel steps of this run's dry period
    int chan_exchange_state = 0;  // result of the last channel routing or stream-aquifer exchange
    stream_extremes extremes;
    // Outlet volume of the last channel step (the channel discharge qp is the network's).
    double chan_outlet_volume_step = 0.0;
    int chan_depth_ts = 0, chan_discharge_ts = 0, chan_velocity_ts = 0;
};

// Pipe network and tile drains: size, junctions and nodes, their cells, the
// solver's step values, its clock, files and water volumes.
struct state_pipe {
    const project_options* options = nullptr;  // the project's options (set by construct_model_state)
    int nsuperjunctions = 0, nsuperlinks = 0, superlink_max_nodes = 0, tile_drains_present = 0;
    array1d<int> superlink_nodes, sjunc_i, sjunc_j, sjunc_gnum;
    array2d<int> inlet_type, superlink_node_i, superlink_node_j, superlink_node_gnum;
    array2d<double> flow_to_superlink, superlink_tile_flow;
    array1d<double> tile_flow_rate, tile_cell_work;
    // Network read from the pipe-network file: array size, superlink ends and pipe
    // counts, superjunction data (m, m2), [node][superlink] node and pipe data.
    int superlink_dim = 0;
    array1d<int> superlink_up_junction, superlink_down_junction, sjunc_inlet_flag;
    array1d<double> sjunc_ground_elev, sjunc_invert_elev, sjunc_area, superlink_up_invert, superlink_down_invert,
        sjunc_head;
    array2d<double> junc_coord, node_ground_elev, slink_node_Zinv, As;
    array2d<int> sec_type;
    array2d<double> diameter, width, S0, M_n, dx, superlink_pipe_conductivity;
    // Grid-pipe file: cells holding drain pipes and, [pipe cell][pipe], their pipes.
    int npipe_cells = 0, max_cell_pipes = 0;
    array1d<int> cell_npipes;
    array2d<int> gpi_link, gpi_node, gpi_gnum;
    array2d<double> gpi_pct;
    // Water volumes of the pipe solver (m3): stored at the first step, taken in, let out, stored now.
    double slink_volume_start = 0.0, slink_volume_in = 0.0, slink_volume_out = 0.0, slink_volume_end = 0.0;
    // Tile-drain water of the run (m3): taken from the aquifer, or entering at
    // the boundary where no aquifer is simulated.
    double tile_aquifer_volume_run = 0.0, tile_boundary_volume_run = 0.0;
    // Water the pipe network holds at its depths and heads after its last
    // step (m3; nothing before its first), and the water its solver added
    // beyond its inflows and outflows (the depth floors), run total (m3).
    double pipe_water_volume = 0.0, pipe_created_volume_run = 0.0;
    // The pipe network's exchanges of the run (m3): taken in at the inlets,
    // given back through surcharged inlets, let out onto the surface and into
    // the channels at the outfalls.
    double pipe_inlet_volume_run = 0.0, pipe_surcharge_volume_run = 0.0;
    double pipe_outfall_surface_volume_run = 0.0, pipe_outfall_channel_volume_run = 0.0;
    // Water let out at the channel outfalls since the channels last took it
    // (m3, still the network's), and the pipe intervals and seconds it came over.
    double pipe_outfall_pending_volume = 0.0, pipe_outfall_pending_seconds = 0.0;
    int pipe_outfall_pending_intervals = 0;
    // The pipe water, the tile-drain water and the created water at the
    // start of the event (m3).
    double pipe_volume_event_start = 0.0, tile_volume_event_start = 0.0, pipe_created_event_start = 0.0;

    // Open files.
    file_handle pipe_head_fp, pipe_tile_fp, pipe_flow_fp;

    // Clocks and their flags.
    process_clock slink_clock;

    // Water volumes of the balances (m3).
    double superlink_volume = 0.0;

    // Kept between passes of the time loop.
    int slink_call_count = 0;
    int pipe_flow_ts = 0, pipe_head_ts = 0, pipe_tile_ts = 0;

    // Values the pipe step hands the solver.
    array1d<double> sjunc_inflow;
    array2d<double> Q_node, slink_node_depth;
};

struct model_state {
    state_run run;
    state_clock clock;
    state_grid grid;
    state_water_books books;  // the run's water books (model/core/loop_state.h)
    state_precip precip;
    state_overland overland;
    state_soil soil;
    state_et et;
    state_groundwater groundwater;
    state_channel channel;
    state_pipe pipes;
    transport_state transport;  // sediment and constituents
    // The balance check's record between steps (none while the check is off);
    // the check reads the state only, so it keeps its record from const calls.
    mutable std::shared_ptr<water_check_record> water_check;

    model_state() = default;
    model_state(const model_state&) = delete;
    model_state& operator=(const model_state&) = delete;
};

// Names the constituent books, sets the construction defaults of a freshly
// created record and points each process member at the project's options.
void construct_model_state(model_state& state);

// Releases the embedded constituent books in reverse order, reporting any
// member that was addressed out of range.
void destroy_model_state(model_state& state);

}  // namespace zorva
