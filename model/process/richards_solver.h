// The Richards soil-column solver on plain arrays: per-cell columns of the
// node arrays advanced over one interval by sub-steps of Picard iterations.
// The infiltration step reaches it through richards_solve of infiltration.h.
#pragma once

#include "model/core/richards_arrays.h"
#include "common/kernel_isa.h"

namespace zorva {

struct richards_options {
    int k_option = 1;      // interface conductivity: 1 arithmetic, 2 geometric
    int c_option = 1;      // 1 Brooks-Corey, 2 Havercamp
    int upper_option = 0;  // top interface at a head boundary: 3 K0 = 1, 2 saturated, else K0 = K1
    int iter_max = 20;     // Picard passes allowed at a flux boundary
    double weight = 0.5;   // weight of the upper node in the arithmetic mean
    double dtheta_max = 0.01;
    int long_term = 0;
    int water_table_given = 0;
};

// Per-cell fields (1-based); lake_cell and frozen index may be null.
struct richards_cells {
    int ncells = 0;
    richards_node_arrays* nodes = nullptr;
    const int* wt_node = nullptr;       // bottom node N of each column
    double* sub_step = nullptr;         // carried sub-step, h
    int* top_state = nullptr;           // 1 flux, 2 ponded head, 3 saturated from the surface
    double* recharge = nullptr;         // flux out of the column bottom, cm
    double* cum_infil = nullptr;        // m
    const double* root_depth = nullptr; // m
    double* ov_depth = nullptr;         // m
    double* infil_rate = nullptr;       // cm/h
    double* infil_depth = nullptr;      // cumulative infiltration since the event start, m
    const double* et_rate_wet = nullptr;  // cm/s
    const double* et_rate_dry = nullptr;
    double* cum_et_depth = nullptr;     // cm
    const double* rain_rate = nullptr;
    const double* frozen_ground_index = nullptr;
    const int* lake_cell = nullptr;
    const int* sat_source_cell = nullptr;
    double* root_extraction = nullptr;  // taken by the roots below the top node, m; may be null
};

// Work vectors over nodes 0..size (the tridiagonal system and the saved states).
// Columns are solved two at a time: the first of a pair works in these, the
// solver keeps the second's for the process.
struct richards_work {
    int size = 0;
    double* kmean = nullptr;
    double* super = nullptr;
    double* diag = nullptr;
    double* sub = nullptr;
    double* rhs = nullptr;
    double* head_start = nullptr;
    double* head_iter = nullptr;
    double* theta_start = nullptr;
};

// What went wrong in an interval: solution values that were not numbers (the
// old head kept) and sub-steps whose iterations stopped before converging.
struct richards_report {
    int nan_solutions = 0;
    int unconverged = 0;
    long sub_steps = 0;        // sub-steps taken over all columns
    long node_solutions = 0;   // heads solved: nodes of each Picard iteration's system, over all columns
    double returned_m = 0.0;   // water the columns pushed up onto ponded surfaces, m summed over the cells
};

// Advances every column over dt seconds; returns the interval's evapotranspired
// depth (m) summed over the cells. Takes the solver compiled for the
// processor's widest instruction set (kernel_dispatch.cpp); each gives the
// same numbers.
double richards_solve(const richards_cells& cells, const richards_options& opt, const richards_work& work, double dt,
                      richards_report& report);
using richards_solve_fn = double(const richards_cells& cells, const richards_options& opt, const richards_work& work,
                                 double dt, richards_report& report);
ZORVA_KERNEL_ENTRY(richards_solve_fn richards_solve)

}  // namespace zorva
