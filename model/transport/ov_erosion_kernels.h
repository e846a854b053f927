// The overland erosion kernels of erosion mode 1 on plain arrays: rain-splash
// and flow detachment, the transport capacity of a face, and the overland
// step's erosion pass (detachment, routing between neighbours at the
// transport capacity, settling, output arrays, check scan). They read and
// write no files and allocate nothing; the entry adapter (ov_erosion_entry.cpp)
// fills an erosion_view from the run record.
#pragma once

#include "model/core/method_codes.h"
#include "model/core/sediment_pools.h"

namespace zorva::erosion_kernels {

// Density of the sediment (kg/m3, 2.65 x 998.2) and unit weight of water
// (N/m3, 9.81 x 998.2).
constexpr double sediment_density = 2645.23;
constexpr double water_unit_weight = 9792.342;

// The pools of a cell and class and the entries of sed_fract (sediment_pools.h).
using zorva::deposit_share;
using zorva::deposited_pool;
using zorva::eroded_pool;
using zorva::pool_stride;
using zorva::soil_fraction;
using zorva::suspended_pool;

// The arrays of one erosion pass. Per-cell arrays are 1-based over 1..ncells,
// per-class arrays over 1..nclasses. sed_fract and mass_sed are contiguous
// [cell][class][0..4] blocks; the three output arrays contiguous
// [cell][0..nclasses] blocks, null when their switch is off.
struct erosion_view {
    int ncells = 0;
    int nclasses = 0;
    int capacity_method = capacity_code::kilinc_richardson;  // capacity_code
    int event_steps = 0;
    double dx = 0.0;  // cell size, m
    double dt = 0.0;  // step, s

    const int* cell_right = nullptr;  // neighbour in the next column, 0 none
    const int* cell_down = nullptr;   // neighbour in the next row, 0 none
    const double* ov_depth = nullptr;   // m
    const double* ov_flux_x = nullptr;  // m3/s through the face towards the next column
    const double* ov_flux_y = nullptr;  // m3/s through the face towards the next row
    const double* slope_x = nullptr;
    const double* slope_y = nullptr;
    const double* rain_rate = nullptr;  // mm/h reaching the ground

    // Soil erosion properties by cell.
    const double* tc_coef = nullptr;
    const double* tc_exp = nullptr;
    const double* crit_stream_power = nullptr;  // m/s
    const double* splash_coef = nullptr;
    const double* detach_coef = nullptr;
    const double* detach_exp = nullptr;
    const double* detach_crit = nullptr;
    const double* tc_factor = nullptr;

    // By class.
    const double* class_diameter = nullptr;    // mm
    const double* specific_gravity = nullptr;
    const double* settling = nullptr;          // settling velocity, m/s

    double* sed_fract = nullptr;
    double* mass_sed = nullptr;
    double* capacity_x = nullptr;  // m3 per step, signed as computed
    double* capacity_y = nullptr;
    double* ov_qsmax = nullptr;   // m3/s that left through the cell's faces
    double* ov_qsvol = nullptr;   // eroded plus deposited
    double* ov_qsconc = nullptr;  // suspended
    int* sed_exhausted_step = nullptr;
    double* soil_eroded = nullptr;  // by class: soil the detachment took into the eroded pools (m3), added to

    double* pools(int cell, int k) const { return mass_sed + (cell * (nclasses + 1) + k) * pool_stride; }
    double* fractions(int cell, int k) const { return sed_fract + (cell * (nclasses + 1) + k) * pool_stride; }
    double* out_row(double* table, int cell) const { return table + cell * (nclasses + 1); }
};

// What the capacity of a face depends on besides the flow: the method, the
// classes and the source cell's soil and coefficients.
struct capacity_inputs {
    int method = 2;
    int nclasses = 0;
    const double* source_fractions = nullptr;  // sed_fract of the source cell, [class][0..4] from class 0
    const double* class_diameter = nullptr;
    const double* specific_gravity = nullptr;
    double dt = 0.0;
    double dx = 0.0;
    double a = 0.0;       // tc_coef
    double b = 0.0;       // tc_exp
    double crit = 0.0;    // critical unit stream power, m/s
    double factor = 0.0;  // tc_factor
};

// The capacity inputs of source cell `cell`.
capacity_inputs capacity_inputs_of(const erosion_view& v, int cell);

// Volume (m3) the flow over one face can carry in dt: friction slope sf,
// depth h (m) and signed unit discharge q (m2/s) of the source cell.
double sed_transport_capacity(const capacity_inputs& c, double sf, double h, double q);

// Splash coefficients alpha and beta of rain of r mm/h.
struct splash_coefficients {
    double alpha;
    double beta;
};
splash_coefficients rain_splash_coefficients(double r);

// What rain of r mm/h splashes: the splash rate alpha r^beta and the depth
// above which water damps it, 0.00124 r^0.182 m. They depend on the rate
// alone, so a pass computes them once for each run of cells with one rate.
struct rain_splash {
    double r;
    double d0;
    double critical_depth;
};
rain_splash rain_splash_of(double r);

// Rain splash of r mm/h on `cell` under depth h: moves the detached volume
// from the deposited pool to the suspended one, taking from the soil what the
// deposited pool lacks.
void rain_detachment(const erosion_view& v, int cell, double r, double h, double splash, splash_coefficients c);
void rain_detachment(const erosion_view& v, int cell, const rain_splash& rain, double h, double splash);

// Flow shear on `cell` with friction slope sf and depth h: the same move for
// the volume the shear detaches (coefficient c, exponent e; the critical
// shear is accepted and not used).
void flow_detachment(const erosion_view& v, int cell, double sf, double h, double c, double e, double critical_shear);

// One overland step of erosion: detachment pass, routing pass, output arrays
// and the check scan of the pools.
void overland_erosion(const erosion_view& v);

}  // namespace zorva::erosion_kernels
