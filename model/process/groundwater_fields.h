// The arrays and settings of the groundwater solver, unpacked once per call
// from the groundwater member, the run's options and grid, and what the
// driver handed over of the other members, so that the kernels see plain
// 1-based arrays. Built by gw_solve; read by the line relaxation and the
// storage-coefficient routines.
#pragma once

#include "model/core/gw_boundary_codes.h"
#include "model/core/soil_type.h"

namespace zorva {

struct model_state;
struct gw_solve_args;

// One line of the head system and its relaxation settings.
struct gw_line_system {
    int rows = 0, cols = 0;
    const int* const* cell_number = nullptr;  // [row][col], 0 outside the watershed
    const int *up = nullptr, *down = nullptr, *left = nullptr, *right = nullptr;
    const double *c_up = nullptr, *c_down = nullptr, *c_left = nullptr, *c_right = nullptr;
    const double *diag = nullptr, *rhs = nullptr;
    double *line_super = nullptr, *line_diag = nullptr, *line_sub = nullptr, *line_rhs = nullptr;
    double* line_prev = nullptr;  // by cell
    int sweep_order = 1;          // 1 forward, else backward
    int lsor_dir = 1;             // 1 rows, else columns
    double relax = 1.0;
    double tolerance = 0.0;       // m
};

// The Richards soil columns as the storage coefficient reads them.
struct gw_soil_columns {
    double* const* theta = nullptr;   // [cell][node]
    double* const* thetas = nullptr;  // [cell][node]
    double* const* dz = nullptr;      // [cell][node], cm
    const int* wt_node = nullptr;
    const int* soil_type = nullptr;
    const soil_type_rec* soil_types = nullptr;
    int last_node = 0;                // last node index the column arrays hold
};

struct gw_fields {
    int ncells = 0;
    gw_line_system line;
    gw_soil_columns soil;
    double *head = nullptr, *bottom = nullptr, *elevation = nullptr;
    const int* boundary = nullptr;
    const double *hycond = nullptr, *hycond_row = nullptr, *dist_col = nullptr, *dist_row = nullptr;
    double* storage = nullptr;
    const double* recharge_cm = nullptr;                 // may be null: none
    double *coupling_cm = nullptr, *exfil = nullptr;     // may be null: none
    double *river_seep = nullptr, *lake_seep = nullptr;  // may be null: none
    double* tile_seep = nullptr;  // m3 the tile drains took since the last solve; may be null: none
    const double* static_flux = nullptr;
    double *sat_thick = nullptr, *trans_col = nullptr, *trans_row = nullptr;
    double *c_up = nullptr, *c_down = nullptr, *c_left = nullptr, *c_right = nullptr;
    double *diag = nullptr, *rhs = nullptr, *source = nullptr, *leakage = nullptr, *pump = nullptr;
    double* fixed_flux = nullptr;  // fixed-head cells, m3
    double* stored = nullptr;      // m3 the active cells' head equations stored, accumulated
    double* slack = nullptr;       // m3 the relaxation's tolerance leaves unclosed, accumulated; may be null
    double leakage_rate_cmh = 0.0;
    double delta_z = 0.0;  // m
    int inf_richards = 0, wells = 0, chan_explic = 0, lake_exchange = 0;
    double now = 0.0, gridsize = 0.0;
};

// Fixed-head cells: the head does not change.
inline bool gw_fixed_head(int code) { return code == gw_head_boundary || code == gw_no_recharge_boundary; }

// The solver's view of the state and of the members `args` hands over; no allocation.
gw_fields gw_fields_from_state(model_state& s, const gw_solve_args& args);

// Relaxes the head system line by line into `head` until the largest change
// of a pass is below the tolerance. A pass count beyond the limit, or a
// change that is not a number, prints a message naming the pass count and
// the largest change, stops the run and returns false.
bool gw_line_sor(const gw_line_system& sys, double* head);

// The most line-relaxation passes one solve may take.
inline constexpr int gw_line_pass_limit = 100000;

// Storage coefficient of an active cell after its head moved from `start`
// (the sub-step's starting head) to its current value (Richards columns).
void gw_specific_yield(int cell, const gw_fields& f, const double* start);

// The sub-step scan of one active cell with the Richards columns: sets its
// storage coefficient for the sub-step s (and may shorten s); returns the
// number of column nodes the head moves through.
int gw_substep_layers(int cell, const gw_fields& f, double& s);

}  // namespace zorva
