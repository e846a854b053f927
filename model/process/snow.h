// Snowmelt by an energy balance and the hourly frozen-ground index. Melt is
// called by the rain step and the hourly hydro-meteorological step while snow
// lies on some cell; the frozen-ground index by the hourly step.
// The process as a whole:
//   options: the hydro-meteorology cards in project_options
//            (model/core/project_options.h), read where used through
//            s.run.options; the melt constants snow_latent_heat and
//            snow_longwave_out (model/core/model_state.h);
//   state:   member et: snow_water_equiv, frozen_ground_index,
//            melt_volume, snow_volume_init, snow_volume_final and
//            snow_present of state_et (model/core/model_state.h); the melt
//            works on the overland member's ov_depth, rain_rate,
//            net_rain_rate and olake_cell (model/core/model_state.h);
//            snow_melt_args carry the channel member's lake_cell and the
//            transport member's ov_con_on, nconstituents and precip_conc
//            and its precip_mass_cells and melt_mass_cells, which the melt
//            writes; frozen_ground_args carry the channel member's lake_cell
//            (model/process/snow.h);
//   set-up:  alloc_cell_arrays (model/input/cell_arrays.h) sizes the arrays;
//            event_start_step (model/run/run_steps.h) measures the pack;
//   steps:   add_precip_step puts cold rain on the pack and, with hmet_step
//            (model/run/run_steps.h), calls snow_melt and
//            frozen_ground_index_update (model/run/physics_table.h), with
//            the args of snow_melt_args_for (model/run/surface_step_args.h)
//            and channel_lake_cells (model/run/member_cells.h);
//            ov_constituent_transport_step (model/run/run_steps.h) hands
//            the melt's mass on through add_melt_mass
//            (model/run/physics_table.h);
//   booking: the melt moves water between two stores the books measure (the
//            pack and the surface water); book_cell_rain
//            (model/core/books.h) books the rain that falls on the pack,
//            book_run_end_stores (model/core/books.h) measures the pack at
//            the run's end;
//   close:   free_all_arrays (model/output/run_outputs.h) releases the arrays
//            with their group.
#pragma once

namespace zorva {

struct model_state;
class row_array;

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

// What the rain step and the hourly step hand the melt besides the run record.
struct snow_melt_args {
    int rain_flag = 0;   // add the heat of the rain reaching the pack
    double dt = 3600.0;  // seconds of melt
    // Read from the channel member: the channel lake by cell (0 none), whose
    // pack does not melt; null with channel lakes off.
    const int* lake_cell = nullptr;
    // Read from the transport member: overland constituents on, their count
    // and the rain's concentrations (1..nprecip_conc).
    int ov_con_on = 0;
    int nconstituents = 0;
    const double* precip_conc = nullptr;
    int nprecip_conc = 0;
    // Written into the transport member with constituents on: the rain-borne
    // mass the melt brings, by constituent and cell, for the books and for
    // the water it enters.
    row_array* precip_mass_cells = nullptr;
    row_array* melt_mass_cells = nullptr;
};

// Entry point: melt over dt seconds, with rain heat when rain_flag is set;
// adds the melt's rain-borne constituent mass. Returns the new snow-present
// flag.
int snow_melt(model_state& state, const snow_melt_args& args);

// What the hourly step hands the frozen-ground index besides the run record.
struct frozen_ground_args {
    double temperature = 0.0;  // air temperature of the hour, degrees Celsius
    // Read from the channel member: the channel lake by cell (0 none), whose
    // ground is not indexed; null with channel lakes off.
    const int* lake_cell = nullptr;
};

// Entry point: the hour's frozen-ground index of every cell outside lakes.
void frozen_ground_index_update(model_state& state, const frozen_ground_args& args);

}  // namespace zorva
