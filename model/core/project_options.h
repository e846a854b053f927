// The three option records that the project-file reader fills from the cards:
// project_options (file names, switches, method codes), run_params (grid, time,
// outlet, output frequencies) and rain_params (uniform or file precipitation).
// The run-parameter set-up copies them into the working fields of the state.
#pragma once

#include <string>

namespace zorva {

struct nutrient_model;

struct project_options {
    project_options();

    int long_term = 0;
    int super_quiet = 0;
    int optimize = 0;
    int nutrients = 0;
    nutrient_model* nutrient_data = nullptr;  // created by the nutrient card; owned by the run
    double m_river = 0.0;
    int x_freq = 0;
    int xwin_width = 0;
    int xwin_height = 0;
    int calib_comp_data = 1;
    int calib_obj_func = 1;
};

struct run_params {
    run_params();

    int units = 0;
    double gridsize = 0.0;
    int rows = 0;
    int cols = 0;
    int tot_time = 0;
    double timestep = 0.0;
    double st_time_step = 0.0;
    int start_year = 0, start_month = 0, start_day = 0;
    int start_hour = 0, start_minute = 0;
    int end_time[5] = {0, 0, 0, 0, 0};  // day, month, year, hour, minute
    int outrow = 0;
    int outcol = 0;
    double outslope = 0.0;
    double latitude = 32.0;
    double longitude = -90.0;
    double gmt = 0.0;
    int gmt_given = 0;
    int qout_cfs = 0;
    int quiet = 0;
    double hyd_freq = 0.0;
    int map_freq = 0;
    int map_type = 0;
    int project_open_failed = 0;
};

struct rain_params {
    int precip_from_file = 0;
    int rain_thiessen = 1;
    double rain_intensity = 0.0;
    int rain_duration = 0;
    std::string precip_file;
};

}  // namespace zorva
