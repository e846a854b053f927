// The overland constituent kernels on plain arrays: rain and snowmelt
// loading, the pending masses of infiltration, soil-store uptake, decay and
// channel exchange, their release over a transport interval and the
// advection-dispersion of one constituent over the grid. They read and write
// no files, allocate nothing and book nothing: the constituent steps' entry
// adapter fills an ov_constituent_view for each constituent from the run
// record, calls them and books the masses they return through model/core/books.
#pragma once

#include "model/core/transport_tallies.h"

namespace zorva::ov_kernels {

// Depths, masses and volumes at or below this count as nothing.
constexpr double ov_dry_depth = 1e-16;

// The arrays the kernels work on: 1-based over cells 1..ncells (element 0
// allocated and unused), rows of one constituent k unless marked otherwise.
// Optional pointers are null when their feature is off.
struct ov_constituent_view {
    // The grid and its water, shared by every constituent.
    int ncells = 0;
    double dx = 0.0;  // cell size, m
    const int* cell_up = nullptr;
    const int* cell_down = nullptr;
    const int* cell_left = nullptr;
    const int* cell_right = nullptr;
    const double* ov_depth = nullptr;        // m, now
    const double* ov_depth_start = nullptr;  // m, at the last transport interval
    const double* ov_flux_x = nullptr;       // m3/s over each cell's right face, towards the right
    const double* ov_flux_y = nullptr;       // m3/s over each cell's lower face, downwards
    double* infil_volume = nullptr;          // m3 infiltrated since the last source pass
    const double* rain_rate = nullptr;       // mm/h
    const double* net_rain_rate = nullptr;   // mm/h below the canopy
    bool interception_given = false;
    bool lakes_on = false;
    const int* lake_cell = nullptr;  // channel lake covering each cell, 0 none; read only with lakes_on

    // Constituent k.
    double precip_conc = 0.0;             // g/m3 of the rain
    double* ov_conc = nullptr;            // g/m3 in the overland water
    double* ov_mass = nullptr;            // g in the overland water
    const double* ov_equil_conc = nullptr;  // g/m3 the soil store's uptake tends to
    const double* ov_decay_coef = nullptr;  // 1/s
    const double* ov_uptake_rate = nullptr;  // 1/s
    double* ov_mass_load = nullptr;       // g in the soil store
    const double* ov_disp_coef = nullptr;  // m2/s
    double* ov_exit_mass = nullptr;       // one value: g waiting to leave through the outlet

    // Pending masses (g) of k, collected at their sub-steps' clocks and
    // released by soil_constituent_removal.
    double* precip_mass = nullptr;         // rain and snowmelt loading, for the books only
    double* melt_mass = nullptr;           // snowmelt mass not yet in the water
    double* infil_mass = nullptr;
    double* uptake_mass = nullptr;         // null unless the contaminants come from the table
    double* decay_mass = nullptr;          // likewise
    double* chan_exchange_mass = nullptr;  // to the channels (negative: from them)

    // Work space: the net source rate of each cell (g/s) and six further
    // arrays of ncells + 1 doubles that hold nothing between calls.
    double* con_work_source = nullptr;
    double* work[6] = {};

    // Channel lakes (with lakes_on), 1-based by lake, of constituent k.
    const double* lake_conc = nullptr;       // g/m3
    double* lake_ov_inflow_mass = nullptr;   // g the lakes took from the surface (negative: gave)
    // What each lake holds, and scratch by lake; without them the lakes' outflow onto the land is not limited.
    int nlakes = 0;
    const double* lake_mass = nullptr;  // g
    double* lake_scratch = nullptr;

    // The grid-stream entries and their channel nodes, for the channel exchange.
    int nstream_cells = 0;
    const int* stream_cell_nnodes = nullptr;      // entries of each stream cell
    const int* const* gst_gnum = nullptr;         // [stream cell][entry]: grid cell
    const int* const* gst_link = nullptr;
    const int* const* gst_node = nullptr;
    const double* const* gst_Vlat = nullptr;      // m3 from the cell to the node since the last exchange
    int node_dim = 0;
    const int* link_type = nullptr;
    // Of k, by node_dim x link + node; both null when the channels carry no
    // constituents (their water then comes back clean).
    const double* chan_node_conc = nullptr;
    double* chan_qlat_mass = nullptr;

    bool lake_covers(int i) const { return lakes_on && lake_cell[i] != 0; }
};

// When each pending tally was last added to (Julian days) and how the
// interval is released.
struct ov_removal_clocks {
    double now = 0.0;            // Julian days
    double dt = 0.0;             // s, the transport interval
    double tolerance = 0.01;     // s
    double precip_last = 0.0;    // rain loading
    double infil_last = 0.0;     // mass carried into the soil
    double uptake_last = 0.0;    // soil-store exchange
    double decay_last = 0.0;     // first-order source
    double outlet_last = 0.0;    // outlet mass without channel routing
    double chan_last = 0.0;      // channel exchange
    int outlet_cell = 0;
    bool chan_explic = false;
    bool uptake_and_decay = false;  // contaminants from the table and k a contaminant
};

// What the advection of one constituent leaves for the books.
struct ov_advect_result {
    double clipped_mass = 0.0;  // g added where a cell's mass ended below zero and was set to zero
};

// Puts the snowmelt mass waiting in melt_mass into the water of every cell
// not covered by a lake and clears it; the mass was booked with the rain
// tally when the snow melted. Returns the mass added (g). The rain loading
// calls it; on a pass without rain loading the adapter calls it alone.
double add_melt_mass(const ov_constituent_view& v);

// Adds the waiting snowmelt mass (add_melt_mass) and the rain of dt seconds
// to the water of every cell not covered by a lake, the rain mass also to
// precip_mass. Returns the mass added (g).
double rain_constituent_loading(const ov_constituent_view& v, double dt);

// Adds to infil_mass the mass the infiltrated water carried down (a drained
// cell's whole mass); after the last constituent clears infil_volume.
void add_cell_source_mass(const ov_constituent_view& v, bool last_constituent);

// Moves the soil store's uptake of dt seconds into uptake_mass; returns it (g).
double cell_constituent_exchange(const ov_constituent_view& v, double dt);

// Adds the first-order decay of dt seconds to decay_mass.
void cell_constituent_source(const ov_constituent_view& v, double dt);

// Books the mass the lateral water of every grid-stream entry carried into
// chan_qlat_mass of its node and chan_exchange_mass of its cell.
void chan_ov_constituent_exchange(const ov_constituent_view& v);

// The part of a tally P collected since `last` (Julian days) that belongs to
// an interval of dt seconds ending `now`: P x dt / span when the span is
// longer than dt by more than `tolerance` seconds, otherwise P.
double mass_fraction_removed(double dt, double now, double tolerance, double last, double pending);

// Releases cell i's pending masses of the interval into `moved` and returns
// the cell's net source rate (g/s) for the advection.
double soil_constituent_removal(const ov_constituent_view& v, int i, const ov_removal_clocks& c,
                                ov_interval_masses& moved);

// Advects and disperses k over the grid for dt seconds in two directional
// passes (sweep 1: the pass over the lower faces first, then the one over the
// right faces; 2: the other way round), working in place
// on ov_mass and ov_conc with the net sources in con_work_source.
ov_advect_result ov_constituent_advect(const ov_constituent_view& v, int sweep, double dt);

// One transport interval of k: the pending masses of every cell released into
// `moved` and turned into source rates, then the advection.
ov_advect_result transport_constituent(const ov_constituent_view& v, const ov_removal_clocks& c, int sweep,
                                       ov_interval_masses& moved);

}  // namespace zorva::ov_kernels
