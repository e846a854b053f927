// Overland constituent transport of erosion runs on plain arrays: the
// contaminants, the nutrient species and, in erosion mode 2, the sediment size
// classes travel together over the grid once per constituent interval in two
// directional passes of a predictor-corrector scheme, with point sources,
// snowmelt, groundwater, infiltration, channel and outlet losses, decay and
// uptake from the soil store. Before the passes the size classes get their
// entrainment (uptake) and settling (decay) rates and their detached mass per
// cell. The kernels read and write no files, allocate nothing and book
// nothing: the entry adapter (ov_sed_classes_entry.cpp) fills the view from
// the run record and books the interval totals through model/core/books.
#pragma once

#include "model/core/sediment_pools.h"
#include "model/transport/sediment_settling.h"

namespace zorva::sed_classes {

// Depths and masses at or below this count as nothing.
constexpr double dry_depth = 1e-16;
// Water no deeper than this takes no uptake.
constexpr double uptake_min_depth = 1e-05;
constexpr double water_density_g = 998200.0;   // g/m3
constexpr double unit_weight_water = 9792.342;  // N/m3
constexpr double gravity = 9.81;                // m/s2

// Per-constituent tables: [k] is the row of constituent k (1-based) over the
// cells 1..ncells; a null row is a table the constituent lacks.
using rows = double* const*;

struct ov_sed_view {
    // The grid.
    int ncells = 0;
    double dx = 0.0;  // cell size, m
    const int* cell_up = nullptr;
    const int* cell_down = nullptr;
    const int* cell_left = nullptr;
    const int* cell_right = nullptr;
    const double* slope_x = nullptr;
    const double* slope_y = nullptr;

    // The water of the interval (per cell).
    const double* ov_depth = nullptr;  // m, at the end of the interval
    double* ov_depth_start = nullptr;  // m, at its start (the channel exchange is taken off)
    double* cell_work = nullptr;       // m, the transported depth, written here
    const double* ov_flux_x = nullptr;  // m3/s over each cell's right face, towards the right
    const double* ov_flux_y = nullptr;  // m3/s over each cell's lower face, downwards
    const double* source_flux = nullptr;         // m3/s of the point sources; null: none
    const double* melt_volume = nullptr;         // m3 of snowmelt; null: none
    const double* gw_exchange_volume = nullptr;  // m3 from the water table; null: none
    const double* chan_exchange_volume = nullptr;  // m3 given to the channels; null: none
    const double* infil_volume = nullptr;        // m3 infiltrated; null: none
    const double* rain_rate = nullptr;  // mm/h reaching the ground
    double outlet_volume = 0.0;         // m3 that left through the outlet cell
    int outlet_cell = 0;
    bool chan_explic = false;
    int con_sweep = 1;  // 1: the pass over the lower faces first; 2: the one over the right faces

    // Constituents 1..nconstituents: contaminants 1..ncontaminants, then the
    // size classes (class c is constituent ncontaminants + c), then any
    // further dissolved constituent.
    int nconstituents = 0;
    int ncontaminants = 0;
    int nclasses = 0;  // size classes travelling as constituents (0 outside erosion mode 2)
    // The contaminants come from the mapping table: they exchange with their
    // soil store through the water over the cell, as without erosion.
    bool table_contaminants = false;
    rows ov_conc = nullptr;         // g/m3
    rows ov_mass = nullptr;         // g
    rows ov_equil_conc = nullptr;   // g/m3 the uptake drives the water towards
    rows ov_decay_coef = nullptr;   // 1/s; a class's settling rate, written here
    rows ov_disp_coef = nullptr;    // m2/s
    rows ov_uptake_rate = nullptr;  // a class's entrainment rate, written here
    rows ov_mass_load = nullptr;    // g in the soil store; a class's detached mass, written here
    rows ov_point_conc = nullptr;   // g/m3 of the point-source water
    rows melt_mass = nullptr;       // g of snowmelt not yet in the water; cleared here
    rows gw_exchange_mass = nullptr;  // g from (negative: to) the water table
    rows chan_exchange_mass = nullptr;  // g given to the channels

    // Interval totals (g) by constituent, added to.
    double* out_dmt = nullptr;
    double* point_dmt = nullptr;
    double* decay_dmt = nullptr;
    double* infil_dmt = nullptr;
    double* qlat_dmt = nullptr;
    double* uptake_dmt = nullptr;
    double* soil_eroded = nullptr;  // by class: soil taken into the eroded pools (g), added to

    // Channel lakes (lake_cell null: none): the lake covering each cell (0:
    // none) and, by constituent, the lakes' concentrations and the mass they
    // took from the surface over the interval (negative: gave), added to. A
    // constituent with a null row, and every size class, crosses lake faces
    // as ordinary ones.
    const int* lake_cell = nullptr;
    rows lake_conc = nullptr;
    rows lake_ov_inflow_mass = nullptr;
    // What each lake holds, by constituent, and scratch by lake; without them
    // the lakes' outflow onto the land is not limited.
    int nlakes = 0;
    rows lake_mass = nullptr;
    double* lake_scratch = nullptr;

    // Size classes (by class 1..nclasses) and the erosion properties by cell.
    const double* class_diameter = nullptr;    // mm
    const double* specific_gravity = nullptr;
    double* const* const* sed_fract = nullptr;  // [cell][class][1]: share in the soil, [2]: in the deposited pool
    double* const* const* mass_sed = nullptr;   // [cell][class][1..4] g: eroded, suspended, deposited, out
    const double* tc_coef = nullptr;
    const double* tc_exp = nullptr;
    const double* crit_stream_power = nullptr;
    const double* splash_coef = nullptr;
    const double* detach_coef = nullptr;
    const double* detach_exp = nullptr;
    const double* detach_crit = nullptr;
    const double* tc_factor = nullptr;
    int capacity_method = 0;
    double water_kin_viscosity = 0.0;  // m2/s

    // Work space: arrays of ncells + 1 doubles that hold nothing between calls.
    double* depth_star = nullptr;
    double* flux_disp = nullptr;
    double* flux_adv = nullptr;
    double* conc_star = nullptr;
    double* mass_star = nullptr;
    double* decay_mass = nullptr;
    double* sed_mean_depth = nullptr;

    bool is_class(int k) const { return k > ncontaminants && k <= ncontaminants + nclasses; }
    bool exchanges_with_soil(int k) const { return table_contaminants && k <= ncontaminants; }
    int class_of(int k) const { return k - ncontaminants; }
    bool meets_lakes(int k) const {
        return lake_cell && lake_conc && lake_ov_inflow_mass && lake_conc[k] && lake_ov_inflow_mass[k] && !is_class(k);
    }
};

// One constituent interval of dt seconds; returns the mass (g, all
// constituents) that left through the outlet cell.
double ov_contaminant_transport(const ov_sed_view& v, double dt);

// Entrainment, settling and detached mass of every cell and class for the
// interval; S is the watershed's deposited sediment (g).
void ov_sed_transport(const ov_sed_view& v, double dt, double S);

// The detachment of cell i at mean depth v.sed_mean_depth[i].
void ov_sed_cell(const ov_sed_view& v, int i, double dt, double S);

// Transport capacity of class c per unit area and time for the face flow of
// a cell: friction slope Sf, depth h (m), unit discharge q (m2/s), cell size
// dx, the cell's capacity coefficient a, exponent b, critical stream power
// and factor. A method outside 1..6 carries nothing.
double sed_transport_capacity_class(const ov_sed_view& v, int method, int c, double Sf, double h, double q, double dx,
                                    double a, double b, double crit, double factor);

// The size-class term of capacity method 1: velocity V, cell size dx,
// friction slope S, diameter D (mm), specific gravity G, depth h.
double sed_capacity_term(double V, double dx, double S, double D, double G, double h);

}  // namespace zorva::sed_classes
