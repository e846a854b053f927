// Kernels of the hourly evapotranspiration rates, the soil-moisture store of
// redistribution runs, on plain 1-based arrays.
// The entry points of evapotranspiration.h unpack the model state into them.
#pragma once

namespace zorva {

// The hour's weather, date and site.
struct et_hour {
    double temperature = 0.0;   // degrees Celsius
    double rel_humidity = 0.0;  // percent
    double cloud_cover = 0.0;   // tenths, 0..10
    double wind_speed = 0.0;    // m/s
    double pressure = 0.0;      // as the record gives it
    double global_rad = 0.0;    // W/m2
    int year = 0, month = 0, day = 0, hour = 0;
    double latitude = 0.0, longitude = 0.0, gmt = 0.0;  // degrees, degrees, hours from Greenwich
};

struct et_options {
    int penman = 0;         // Penman-Monteith rate with canopy resistance
    int seasonal_rs = 0;    // seasonal factor of the canopy resistance
    int snow_present = 0;
};

// Per-cell inputs and outputs of the rate kernel (area_reduction null when not given).
struct et_cells {
    int ncells = 0;
    const double* slope_x = nullptr;
    const double* slope_y = nullptr;
    const double* albedo = nullptr;
    double* vheight = nullptr;  // m; a height not above 0 becomes 0.001 with Penman-Monteith
    const double* tcoeff = nullptr;
    const double* canopy = nullptr;  // s/m
    const double* ov_depth = nullptr;
    const double* snow_water_equiv = nullptr;
    const double* area_reduction = nullptr;
    double* et_rate_wet = nullptr;  // cm/s
    double* et_rate_dry = nullptr;
    double* surface_temp = nullptr;  // K
};

// Newton passes of the surface-temperature balance before a cell keeps its last value.
constexpr int surface_temp_pass_limit = 50;

// Writes the hour's rates of every cell; returns the number of cells whose
// surface-temperature iteration stopped at the pass limit.
int evapo_trans(const et_cells& cells, const et_hour& w, const et_options& opt);

// Day of the year of a date (leap years: year divisible by 4).
int day_of_year(int year, int month, int day);

// Soil-moisture store of the redistribution method (depths in cm; conductivity m/s).
struct soil_store_cells {
    int ncells = 0;
    const double* et_rate_wet = nullptr;
    const double* et_rate_dry = nullptr;
    double* ov_depth = nullptr;
    double* soil_zone_depth = nullptr;
    double* top_layer_water = nullptr;
    double* lower_layer_water = nullptr;
    double* soil_water_depth = nullptr;
    double* infil_since_update = nullptr;  // m
    double* recharge_depth = nullptr;
    double* cum_et_depth = nullptr;
    int* sat_source_cell = nullptr;
    const double* porosity = nullptr;
    const double* residual_sat = nullptr;
    const double* conductivity = nullptr;
    const double* pore_index = nullptr;
    const double* wilting_point = nullptr;  // read by Penman-Monteith long-term runs only
    const double* field_capacity = nullptr;
    const double* rain_rate = nullptr;
    const double* snow_water_equiv = nullptr;
    const int* olake_cell = nullptr;  // null when off
    const int* lake_cell = nullptr;
};

struct soil_store_options {
    double top_layer_depth_cm = 0.0;
    int long_term = 0;
    int deardorff = 0;
    int snow_present = 0;
};

// Run totals the store adds to (m summed over cells).
struct soil_store_totals {
    double soil_infil = 0.0;
    double gw_et = 0.0;
};

// One update over dt seconds; returns the evapotranspired depth (m) summed over cells.
double et_soil_moisture_update(const soil_store_cells& cells, const soil_store_options& opt, double dt,
                               soil_store_totals& totals);

}  // namespace zorva
