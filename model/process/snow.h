// Snowmelt by an energy balance and the hourly frozen-ground index. Melt is
// called by the rain step and the hourly hydro-meteorological step while snow
// lies on some cell; the frozen-ground index by the hourly step.
#pragma once

namespace zorva {

struct model_state;

// The hour's weather the melt works from.
struct snow_weather {
    double temperature = 0.0;   // degrees Celsius
    double wind_speed = 0.0;    // m/s
    double rel_humidity = 0.0;  // percent
    double pressure = 0.0;      // mbar
};

// Per-cell arrays (1-based) of the melt kernel. Lake arrays are null when
// that kind of lake is off; rain is null when no rain heat is to be added.
struct snow_cells {
    int ncells = 0;
    double* snow_water_equiv = nullptr;  // m of water
    double* ov_depth = nullptr;          // m
    double* melt_volume = nullptr;       // m3 by cell; null without constituents
    const double* rain = nullptr;        // mm/h reaching the pack
    const int* olake_cell = nullptr;
    const int* lake_cell = nullptr;
    double gridsize = 0.0;
    // Rain-borne constituents the melt carries onto the cells (with melt_volume):
    // mass_rows[k][cell] (the rain tally of the books) and melt_rows[k][cell]
    // (the mass waiting to enter the water) each gain conc[k] x melt volume,
    // k = 1..ncon; a null row is skipped.
    int ncon = 0;
    double* const* mass_rows = nullptr;
    const double* conc = nullptr;
    double* const* melt_rows = nullptr;
};

struct snow_constants {
    double surface_longwave = 27.0;  // long-wave emission of the melting surface, cal/cm2/h
    double fusion_heat = 80.0;       // cal/g
};

// Melts over dt seconds and moves the melt onto the surface; returns 1 when
// some processed cell still holds snow, else 0.
int snow_melt(const snow_cells& cells, const snow_weather& w, const snow_constants& k, double dt);

// Hourly frozen-ground index of every cell outside lakes (lake arrays null when off).
void frozen_ground_index_update(int ncells, double* index, const double* snow_water_equiv, const int* olake_cell,
                                const int* lake_cell, double temperature);

// Entry point of the rain step: melt over dt seconds, with rain heat when
// rain_flag is set; adds the melt's rain-borne constituent mass. Returns the
// new snow-present flag.
int snow_melt(model_state& state, int rain_flag, double dt);

}  // namespace zorva
