// The record of one simulation run: settings, switches, clocks, totals, the
// per-cell, per-link and per-node arrays, open files, working file names and the
// option records. The run driver creates one per run and destroys it at the end;
// nothing in it outlives the run. The record is flat: the groups below are laid
// out in order and every field is reached as state.field.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "model/calibration/calib_results.h"
#include "model/core/checked_array.h"
#include "model/core/file_handle.h"
#include "model/core/model_arrays.h"
#include "model/core/project_options.h"
#include "model/input/soil_type.h"
#include "model/transport/sediment_options.h"

namespace zorva {

// Limits on names held by the state.
constexpr std::size_t max_path_length = 249;          // working file names
constexpr std::size_t max_project_path_length = 251;  // the project file name

// 1. Open files of the run (closed by close_all_files).
struct state_files {
    file_handle summary_fp;
};

// 2. Working run settings and outlet results.
struct state_run_settings {
    double dt = 0.0;
    double dt_copy = 0.0;
    int rows = 0;
    int cols = 0;
    int tot_time = 0;
    std::int64_t hyd_write_interval = 0;  // passes
    std::int64_t map_write_interval = 0;  // passes
    int outrow = 0;
    int outcol = 0;
    double outslope = 0.0;
    double event_peak_q = 0.0;
    double elapsed_minutes = 0.0;
    double outlet_peak_q = 0.0;
    double outlet_q = 0.0;
    double peak_time = 0.0;
};

// 3. Header of the last grid read, the run flag and the cell neighbourhood.
struct state_grid {
    int map_rows = 0;
    int map_cols = 0;
    int outlet_cell = 0;
    double grid_north = 0.0, grid_south = 0.0, grid_east = 0.0, grid_west = 0.0;
    int running = 0;
    int steps_started = 0;
    double gridsize = 0.0;
    std::int64_t step = 0;  // loop passes made
};

// 4. Whole-run and event water volumes; precipitation progress.
struct state_volumes {
    double discharge_volume = 0.0;
    double surface_volume = 0.0;
    double initial_ov_volume = 0.0;
    double rain_volume = 0.0;
    double infil_volume = 0.0;
    double mass_balance_error = 0.0;
};

// 5. Card switches copied from the option records.
struct state_switches {
    int units = 0;
    double m3_to_ft3 = 35.314667;
    int map_type = 0;
    int lakes_on = 0;
    int qout_cfs = 0;
    int quiet = 0;
    int long_term = 0;
    int optimize = 0;
    int gmt_given = 0;
};

// 6. Calendar date of the master clock.
struct state_calendar {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0.0;
    int day_of_year = 0;
};

// 7. Clocks (Julian days unless noted).
struct state_clocks {
    double start_julian = 0.0;
    double time_tolerance = 0.0;
    double dt_days = 0.0;
    double now = 0.0;
    double start_time = 0.0;
    double event_start = 0.0;
    double event_end = 0.0;
    double end_time = 0.0;
};

// 8. Per-cell arrays and soil, ET, hydro-meteorological and overland settings.
struct state_cells {
    double latitude = 0.0;
    double longitude = 0.0;
    double gmt = 0.0;
    double event_min_q = 0.0;
    double top_layer_depth_cm = 10.0;
    int overtype = 1;
    int ade_sweep = 1;
    int con_sweep = 1;
    int ov_con_trans = 0;
    double snow_latent_heat = 80.0;
    double snow_longwave_out = 27.0;
    int grass_float_maps = 1;
};

// 9. Constituent mass books, indexed by constituent 1..nconstituents.
struct state_constituents {
    row_array ov_conc_cells;
    row_array ov_conc_prev_cells;
    row_array ov_mass_cells;
    row_array ov_mass_load_cells;
    checked_array<double> precip_conc;
    row_array ov_disp_coef_cells;
    row_array ov_decay_coef_cells;
    row_array ov_uptake_rate_cells;
    checked_array<double> OV_MASS_INIT, OV_MASS_FINAL, OV_MASS_OUT, OV_QLAT_MASS, OV_MASS_DECAY,
        OV_POINT_MASS, OV_EXFIL_MASS, OV_PRECIP_MASS, OV_INFIL_MASS, OV_MASS_ERROR, OV_LAND_MASS,
        OV_LAND_MASS_INIT, OV_LAND_MASS_FINAL, OV_UPTAKE_MASS;
    checked_array<double> event_ov_mass_init, event_ov_decay_mass, event_ov_uptake_mass,
        event_ov_infil_mass, event_ov_exfil_mass, event_ov_qlat_mass, event_ov_mass_out,
        event_ov_point_mass, event_ov_precip_mass, event_ov_land_mass;
    checked_array<double> ov_out_dmt, ov_point_dmt, ov_decay_dmt, ov_infil_dmt, ov_qlat_dmt,
        ov_uptake_dmt, ov_precip_dmt;
    row_array precip_mass_cells;
    row_array infil_mass_cells;
    row_array lateral_mass_cells;
    row_array soil_exchange_mass_cells;
    row_array con_source_mass_cells;
    row_array soil_conc_cells;
    row_array gw_conc_cells;
    row_array infil_volume_mass_cells;
    checked_array<double> ov_exit_mass;
    checked_array<double> GLOBAL_MASS_CON_ERROR, GLOBAL_MASS_DECAY, GLOBAL_MASS_INIT, GLOBAL_MASS_FINAL,
        GLOBAL_POINT_SOURCE, GLOBAL_MASS_OUT, GLOBAL_GW_MASS, GLOBAL_PRECIP_MASS;
    checked_array<int> constituent_type;
    int nconstituents = 0;
    int ncontaminants = 0;
    int nnutrient_species = 0;
    int num_contam = -1;
    int ov_con_transport_switch = 1;
};

// 11. Channel network.
struct state_channel {
    int nlinks = 0;
    int link_dim = 0;
    int node_dim = 0;
    int nhyd_locations = 0;
    int lake_init_pending = 1;
    double water_density_gm3 = 998200.0;
};

// 12. Channel and lake constituents.
struct state_chan_constituents {
    row_array chan_con_cells;
    std::string chan_con_out_path = "con_output";
};

// 13. Precipitation.
struct state_precip {
    int nevents = 0;
    int event_number = 0;
    int precip_read_status = 1;
};

// 14. Sediment, snow, overland lakes and map output switches.
struct state_sediment {
    sediment_options sed_options;
    int erosion_on = 0;
};

// 15. The three option records, as read from the project file.
struct state_option_records {
    project_options options;
    run_params run_parameters;
    rain_params rain_parameters;
};

// 16. Working file names and further method settings.
struct state_paths {
    int gw_sweep = 1;
    double gw_relax_coeff = 1.0;
    int write_satsource = 1;
    double m_river = 1.0;
};

// 17. Mapping-table inventory, Sacramento, display, boundaries.
struct state_tables {
    int x_freq = -1;
    int xwin_width = 1000;
    int xwin_height = 660;
    int flush_buffer = 5000;
};

// 18. Soil types.
struct state_soil_types {
    std::array<soil_type_rec, soil_type_count> soil_types{};
};

// 19. Cells, project and run links.
struct state_links {
    int cell_row = 0;
    int cell_col = 0;
    int ncells = 0;
    array2d<int> cell_number;
    std::string project_path;
    int nutrients_on = 0;
    int end_time_given = 0;
    double end_julian = 0.0;
    int super_quiet = 0;
    calib_results* run_results = nullptr;              // the caller's record, or owned_run_results
    std::unique_ptr<calib_results> owned_run_results;  // created when no caller passed one
};

struct model_state : state_files,
                     state_run_settings,
                     state_grid,
                     state_volumes,
                     state_switches,
                     state_calendar,
                     state_clocks,
                     state_cells,
                     state_constituents,
                     state_channel,
                     state_chan_constituents,
                     state_precip,
                     state_sediment,
                     state_option_records,
                     state_paths,
                     state_tables,
                     state_soil_types,
                     state_links {
    model_state() = default;
    model_state(const model_state&) = delete;
    model_state& operator=(const model_state&) = delete;
};

// Names the constituent books and sets the construction defaults of a freshly
// created record.
void construct_model_state(model_state& state);

// Releases the embedded constituent books in reverse order, reporting any
// member that was addressed out of range.
void destroy_model_state(model_state& state);

}  // namespace zorva
