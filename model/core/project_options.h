// The three option records that the project-file reader fills from the cards:
// project_options (file names, switches, method codes), run_params (grid, time,
// outlet, output frequencies) and rain_params (uniform or file precipitation).
// The run reads them directly; the run-parameter set-up derives the state's
// effective switches from them. Nothing writes them after the reading.
// Every field starts at zero (empty) unless its constructor says otherwise;
// names on cards are std::string, at most max_card_name_length characters.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "model/core/transport_options.h"

namespace zorva {

// Tag of the constructors that leave every field zero: the reader's reset.
struct zeroed_t {};
inline constexpr zeroed_t zeroed{};

struct project_options {
    project_options();                // construction values (calibration codes 1, overtype 1, display)
    explicit project_options(zeroed_t);
    ~project_options();
    project_options(project_options&&) noexcept;
    project_options& operator=(project_options&&) noexcept;

    // run control, time, precipitation and hydro-meteorology cards
    int long_term = 0;
    int strict_julian_date = 0;
    double event_min_q = 0.0;
    int super_quiet = 0;
    int pause = 0;
    int flush_buffer = 0;
    int flush_buffer_given = 0;
    int suppress_printing = 0;
    std::string hmet_file;
    int hmet_surfaways_given = 0;
    int hmet_samson_given = 0;
    int hmet_ruvo_given = 0;

    // output files, map switches and display cards
    std::string summary;
    std::string outlet_hydro;
    std::string sig_outlet_hydro;
    int sig_outlet_hydro_given = 0;
    std::string kmx_hydro;
    int kmx_hydro_given = 0;
    std::string cell_hydro;
    std::string daily_output;
    int daily_output_given = 0;
    std::string in_hyd_location;
    int in_hyd_location_given = 0;
    std::string out_hyd_location;
    std::string in_theta_location;
    int in_theta_location_given = 0;
    std::string out_theta_location;
    std::string out_dep_location;
    int out_dep_location_given = 0;
    std::string lake_output;
    int lake_output_given = 0;
    std::string optimize;
    int optimize_given = 0;
    std::string fyssi;
    int fyssi_given = 0;
    std::string write_ov_hotstart;
    int write_ov_hotstart_given = 0;
    std::string flood_grid;
    int flood_grid_given = 0;
    std::string flood_stream;
    int flood_stream_given = 0;
    int stream_info = 0;
    std::string depth;
    int depth_given = 0;
    std::string inf_depth;
    int inf_depth_given = 0;
    std::string surf_moist;
    int surf_moist_given = 0;
    std::string rate_of_infil;
    int rate_of_infil_given = 0;
    std::string dis_rain;
    int dis_rain_given = 0;
    std::string discharge;
    int discharge_given = 0;
    std::string chan_depth;
    int chan_depth_given = 0;
    std::string chan_discharge;
    int chan_discharge_given = 0;
    std::string chan_velocity;
    int chan_velocity_given = 0;
    int include_channel_depth = 0;
    int xwindows = 0;
    int xrain = 0;
    int xdepth = 0;
    int xinfdep = 0;
    int xsurf = 0;
    int xchan = 0;
    int xbig = 0;
    int x_freq = 0;
    int xwin_width = 0;
    int xwin_height = 0;

    // surface, soil, ET and groundwater cards
    std::string watershed_mask;
    std::string elevation;
    std::string mapping_table;
    int mapping_table_given = 0;
    std::string st_mapping_table;
    int st_mapping_table_given = 0;
    std::string materials;
    std::string soil_type_map;
    std::string soil_layer_input_file;
    std::string initial_depth;
    int initial_depth_given = 0;
    std::string ov_init_depth;
    int ov_init_depth_given = 0;
    double init_elev_head = 0.0;
    int init_elev_head_given = 0;
    int overtype = 0;
    std::string roughness;
    int roughness_given = 0;
    double manning_n = 0.0;
    int manning_n_given = 0;
    std::string storage_capacity;
    int storage_capacity_given = 0;
    std::string interception_coeff;
    int interception_coeff_given = 0;
    double retention = 0.0;
    int retention_given = 0;
    std::string reten_depth;
    int reten_depth_given = 0;
    std::string area_reduction;
    int area_reduction_given = 0;
    double unif_area_reduction = 0.0;
    int unif_area_reduction_given = 0;
    std::string dike_map;
    int dike_map_given = 0;
    std::string lowspot_file;
    int lowspot_file_given = 0;
    std::string overland_lake_map;
    int overland_lake_map_given = 0;
    std::string overland_lake_file;
    int ov_boundary = 0;
    std::string ov_pump;
    int ov_pump_given = 0;
    std::string lake_pump;
    int lake_pump_given = 0;
    int no_cont_inf_redist = 0;
    std::string conductivity;
    int conductivity_given = 0;
    std::string capillary;
    int capillary_given = 0;
    std::string porosity;
    int porosity_given = 0;
    std::string pore_index;
    int pore_index_given = 0;
    std::string residual_sat;
    int residual_sat_given = 0;
    std::string moisture;
    int moisture_given = 0;
    double soil_moist_depth = 0.0;
    double top_layer_depth = 0.0;
    double richards_weight = 0.0;
    double richards_dtheta_max = 0.0;
    int richards_iter_max = 0;
    int richards_k_option = 0;
    int richards_c_option = 0;
    int richards_upper_option = 0;
    int et_calc_penman = 0;
    int et_calc_deardorff = 0;
    std::string albedo;
    int albedo_given = 0;
    std::string vheight;
    int vheight_given = 0;
    std::string tcoeff;
    int tcoeff_given = 0;
    std::string canopy;
    int canopy_given = 0;
    std::string wilting_point;
    int wilting_point_given = 0;
    int seasonal_rs = 0;
    std::string sacramento;
    int sacramento_given = 0;
    int topo_index = 0;
    std::string water_table;
    int water_table_given = 0;
    int gw_simulation = 0;
    int gw_assign_theta = 0;
    int gw_lsor_dir = 0;
    double gw_timestep = 0.0;
    double gw_lsor_con = 0.0;
    double single_unsat_sat = 0.0;
    double gw_leakage_rate = 0.0;
    double gw_relax_coeff = 0.0;
    std::string gw_fluxboundtable;
    std::string gw_boundfile;
    std::string gw_output;
    int gw_output_given = 0;
    std::string gw_porosity_map;
    int gw_porosity_map_given = 0;
    double gw_unif_porosity = 0.0;
    int gw_unif_porosity_given = 0;
    std::string gw_hycond_map;
    int gw_hycond_map_given = 0;
    double gw_unif_hycond = 0.0;
    int gw_unif_hycond_given = 0;
    std::string gw_well_level;
    int gw_well_level_given = 0;
    std::string out_well_location;
    std::string aquifer_bottom;
    double aquifer_delta_z = 0.0;
    int use_wells = 0;
    // end of surface, soil, ET and groundwater cards

    // channel, lakes and pipe network cards
    std::string channel_input;
    std::string stream_cell;
    std::string links;
    std::string nodes;
    std::string section_table;
    std::string dis_profile;
    std::string wat_surf_profile;
    std::string dis_profile_out;
    std::string wat_surf_profile_out;
    double max_courant_number = 0.0;
    int overbank_flow = 0;
    int non_ortho_channels = 0;
    int head_bound = 0;
    double bound_depth = 0.0;
    double k_river = 0.0;
    double m_river = 0.0;
    double m_lake = 0.0;
    int m_lake_mode = 0;
    int explic_backwater = 0;
    int explic_hotstart = 0;
    int stream_loss = 0;
    std::string write_chan_hotstart;
    int write_chan_hotstart_given = 0;
    std::string read_chan_hotstart;
    int read_chan_hotstart_given = 0;
    double first_order_chan_q = 0.0;
    std::string storm_sewer;
    int storm_sewer_given = 0;
    std::string grid_pipe;
    std::string pipe_head;
    int pipe_head_given = 0;
    std::string pipe_tile;
    int pipe_tile_given = 0;
    std::string pipe_flow;
    int pipe_flow_given = 0;
    // end of channel, lakes and pipe network cards

    // sediment, contaminants and nutrients cards
    transport_options transport;

    // exchange, calibration, replacement, series cards
    int pvk = 0;
    std::string tulp;
    int tulp_given = 0;
    int pvk_event_num = 0;
    int pvk_event_num_given = 0;
    int tulp_first = 0;
    std::string moist_to_tulp;
    int moist_to_tulp_given = 0;
    std::string ksat_to_tulp;
    int ksat_to_tulp_given = 0;
    std::string rough_to_tulp;
    int rough_to_tulp_given = 0;
    std::string poros_to_tulp;
    int poros_to_tulp_given = 0;
    std::string erosivity_to_tulp;
    int erosivity_to_tulp_given = 0;
    std::string crop_fact_to_tulp;
    int crop_fact_to_tulp_given = 0;
    std::string net_erosion_to_tulp;
    int net_erosion_to_tulp_given = 0;
    std::string moist_from_tulp;
    int moist_from_tulp_given = 0;
    std::string ksat_from_tulp;
    int ksat_from_tulp_given = 0;
    std::string rough_from_tulp;
    int rough_from_tulp_given = 0;
    std::string erosivity_from_tulp;
    int erosivity_from_tulp_given = 0;
    std::string crop_fact_from_tulp;
    int crop_fact_from_tulp_given = 0;
    std::string et_demand_from_tulp;
    int et_demand_from_tulp_given = 0;
    // Q5 block: the Q5 exchange reads these through the state's q5_options.
    std::string q5_input;
    int q5_input_given = 0;
    int q5_fluxes = 0;
    std::string q5_nodes_to_segs;
    std::string q5_segment_map;
    std::string q5_segment_fluxes;
    std::string qarn_file;
    std::string qarn_base_grid;
    std::string qarn_base_stream;
    std::string qarn_datasetgroup;
    int qarn_compression = 0;
    int calib_comp_data = 0;
    std::string calib_obs_data;
    int calib_obj_func = 0;
    // end of exchange, calibration, replacement, series cards

    // Card words the reader did not know, each as "word (line n)", in file
    // order: warned at once and listed again at the end of the run.
    std::vector<std::string> unknown_cards;
};

struct run_params {
    run_params();  // construction values (latitude 32, longitude -90)
    explicit run_params(zeroed_t) {}

    int units = 0;
    double gridsize = 0.0;
    int rows = 0;
    int cols = 0;
    int tot_time = 0;
    double timestep = 0.0;
    double st_time_step = 0.0;
    int start_year = 0, start_month = 0, start_day = 0;
    int start_hour = 0, start_minute = 0;
    std::array<int, 5> end_time{};  // day, month, year, hour, minute
    int outrow = 0;
    int outcol = 0;
    double outslope = 0.0;
    double latitude = 0.0;
    double longitude = 0.0;
    double gmt = 0.0;
    int gmt_given = 0;
    int qout_cfs = 0;
    int quiet = 0;
    double hyd_freq = 0.0;
    int map_freq = 0;
    int map_type = 0;
    int infiltration_method = 0;      // 0 none, 1 Green-Ampt, 2 redistribution, 3 layered, 4 Richards
    int channel_method = 0;           // 0 none, 1 Preissmann, 2 drain, 3 explicit, 4 mesh, 5 backwater
    int gw_fluxboundtable_given = 0;  // set by GW_FLUXBOUNDTABLE
    int project_open_failed = 0;
};

struct rain_params {
    rain_params();  // construction values (Thiessen weights)
    explicit rain_params(zeroed_t) {}

    int precip_from_file = 0;
    int rain_thiessen = 0;
    double rain_intensity = 0.0;
    int rain_duration = 0;
    std::string precip_file;
};

// The reader's reset: every field of the three records zero or empty, then
// the reader's defaults (m_river 1.0, overtype 2, ...).
void reset_option_records(project_options& opt, run_params& run, rain_params& rain);

}  // namespace zorva
