// The overland routing kernels: the explicit router, the alternating-direction
// router with its face sweeps and depth update, the boundary fluxes and the
// low-spot weirs. They take plain 1-based arrays (element 0 unused), read and
// write no files and book nothing; the entry points in overland_entry.cpp
// unpack the run record, call them and book what they return.
#pragma once

#include <vector>

#include "model/core/model_arrays.h"
#include "model/core/surface_records.h"
#include "model/core/wetland_rec.h"

namespace zorva {

// Cell data the routers read, 1-based over 1..ncells.
struct ov_grid {
    int ncells = 0;
    double dx = 0.0;  // cell size, m
    const int* right = nullptr;
    const int* down = nullptr;
    const int* left = nullptr;
    const int* up = nullptr;
    const double* elevation = nullptr;
    const double* slope_x = nullptr;  // ground slope towards the right neighbour
    const double* slope_y = nullptr;  // ground slope towards the lower neighbour
    const double* reten = nullptr;    // retention depth, m
    const double* rough = nullptr;    // Manning n
    const int* dike = nullptr;        // dike code by cell; null without a dike map
    const int* wetland = nullptr;     // wetland record by cell (0 none); null without wetlands
    const wetland_rec* wetland_props = nullptr;
};

enum class ov_lake_mode { plain, overland, channel };

// The lakes the routers exchange water with.
struct ov_lakes {
    ov_lake_mode mode = ov_lake_mode::plain;
    const int* olake_cell = nullptr;  // overland lake by cell (0 none)
    lake_row* olakes = nullptr;       // overland lake rows, 1-based
    const int* lake_cell = nullptr;   // channel lake by cell (0 none)
    const double* lake_elev = nullptr;
    double* lake_volume = nullptr;
    double* lake_inflow = nullptr;   // water the lake took from the surface this step, m3
    double* lake_outflow = nullptr;  // water the lake gave to the surface this step, m3
    int nlakes = 0;
    int nolakes = 0;  // overland lakes

    // The lake of cell i under the current mode, 0 for an ordinary cell.
    int lake_of(int i) const {
        if (mode == ov_lake_mode::overland) return olake_cell[i];
        if (mode == ov_lake_mode::channel) return lake_cell[i];
        return 0;
    }
    // The water surface of lake m, m.
    double surface(int m) const {
        return mode == ov_lake_mode::overland ? olakes[m].stage : lake_elev[m];
    }
};

// Dike low spots and the grid that locates them.
struct ov_lowspots {
    int count = 0;
    const low_spot* spots = nullptr;  // 1-based
    const array2d<int>* cell_number = nullptr;
    int rows = 0;
    int cols = 0;
    const int* olake_cell = nullptr;  // null without overland lakes
    lake_row* olakes = nullptr;
};

// Everything a router call works on.
struct ov_router_io {
    ov_grid grid;
    ov_lakes lakes;
    ov_lowspots lowspots;
    double* depth = nullptr;   // ov_depth, m
    double* change = nullptr;  // ov_depth_change, m
    double* flux_x = nullptr;  // column-face flux
    double* flux_y = nullptr;  // row-face flux
    double* work = nullptr;       // predicted depths (alternating-direction predictor-corrector)
    double* predictor = nullptr;  // predictor discharges (alternating-direction predictor-corrector)
    int outlet_cell = 0;
    double outslope = 0.0;
    bool outlet_drains = false;  // no channel routing: the outlet cell drains the plane
    bool quiet = true;
};

struct ov_route_result {
    double outlet_q = 0.0;        // m3/s
    double cleanup_volume = 0.0;  // m3 of water added to raise negative depths to zero
    bool too_small_step = false;  // the alternating-direction sub-step fell below 0.001 s
};

// State the explicit router keeps from one call to the next, for the life of
// the process. The work arrays grow when a later run has more cells or lakes.
struct explicit_router_memory {
    int sweep_parity = 0;
    double reduced_dt = 0.0;
    int reduced_dt_steps = 0;
    int reduced_dt_active = 0;
    std::vector<double> saved_depth;
    std::vector<double> saved_lake_volume;
    std::vector<double> saved_olake_added;  // per overland lake: its step volume at the start of the call, m3
    std::vector<double> lake_given;   // per channel lake: water its faces give the surface in a sub-step, m3
    std::vector<double> inflow_ring;  // single-pass inflows over the left and upper faces; zero between calls
};

// Readies the kept memory for a new run: allocations stay, the rest starts afresh.
void start_new_run(explicit_router_memory& mem);

// Routes dt seconds with the explicit scheme.
ov_route_result explicit_route(const ov_router_io& io, explicit_router_memory& mem, double dt);

// Routes dt seconds with the alternating-direction scheme; method 2 is the
// sweep scheme, 3 the predictor-corrector scheme; `sweep` is ade_sweep.
// `saved` is the process-wide copy of the depths (grows as needed).
ov_route_result ade_route(const ov_router_io& io, std::vector<double>& saved, int method, int sweep, double dt);

// Face discharges (m3/s) of every cell's right (x) or lower (y) face from
// the depths h. Faces between two lake cells keep their previous value.
void ade_sweep_x(const ov_grid& g, const ov_lakes& lakes, const double* h, double* q);
void ade_sweep_y(const ov_grid& g, const ov_lakes& lakes, const double* h, double* q);

// Applies one direction's discharges q to the depths h over the sub-step;
// `feed` is the neighbour whose face feeds each cell. 0 accepted, 1 negative
// depth at a sub-step below 0.001 s, 2 rejected. Water added to raise a
// slightly negative depth to zero is added to `cleanup` (m3).
int ade_depth_update(double* h, double* change, int ncells, const double* q, const int* feed, double dx,
                     double sub_dt, double& cleanup);

// Sets negative depths of the cells that are not lake cells to zero; returns
// the water added (m3).
double clear_negative_depths(const ov_grid& g, const ov_lakes& lakes, double* depth);

// Outlet discharge (m3/s) of depth h with the Manning law: sqrt(slope)·h^exponent/n·dx.
double outlet_discharge(double h, double slope, double n, double exponent, double dx);

// Outflow at the outlet cell over dt with the Manning law; the cell is
// emptied at most. Returns the discharge (m3/s) and lowers depth.
double drain_outlet(double& depth, double slope, double n, double exponent, double dx, double dt);

// Moves water through the dike low spots over dt.
void lowspot_flow(const ov_lowspots& spots, const double* elevation, double* depth, double dt, double dx);

// Volumes (m3) the overland boundaries moved in one step.
struct ov_boundary_volumes {
    double slope_out = 0.0;
    double head_in = 0.0;
    double head_out = 0.0;
};

// Applies the slope and head boundary conditions over dt to the depths.
ov_boundary_volumes boundary_flux(const ov_grid& g, const int* codes, const double* values, double* depth,
                                  double dt);

}  // namespace zorva
