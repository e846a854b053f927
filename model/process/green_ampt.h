// Green-Ampt infiltration kernels on plain 1-based per-cell arrays (element 0
// unused): the single-layer step, the step with wetting-front redistribution
// and the multi-layered step. The infiltration step reaches them through the
// entry points of infiltration.h.
#pragma once

#include <array>

#include "model/core/soil_type.h"

namespace zorva {

struct model_state;

// Surface water and infiltration of every cell, written in place.
struct infil_surface {
    int ncells = 0;
    double* ov_depth = nullptr;      // surface water depth (m)
    double* infil_depth = nullptr;   // cumulative infiltrated depth F since the event start (m)
    double* infil_rate = nullptr;    // rate of the interval (cm/h)
};

// Single-layer soil by cell: conductivity (m/s), capillary head (m),
// moisture deficit; area reduction factors (null when not given).
struct green_ampt_soil {
    const double* conductivity = nullptr;
    const double* capillary = nullptr;
    const double* moisture = nullptr;
    const double* area_reduction = nullptr;
};

void green_ampt_infil(const infil_surface& cells, const green_ampt_soil& soil, double dt);

// Brooks-Corey soil of the redistribution method (moisture: initial water content).
struct redist_soil {
    green_ampt_soil base;
    const double* porosity = nullptr;
    const double* residual_sat = nullptr;
    const double* pore_index = nullptr;
};

// Per-cell front and marks of the redistribution method.
struct redist_state {
    double* front_theta = nullptr;
    double* front_depth = nullptr;
    int* redist_state = nullptr;
    int* redist_start_mark = nullptr;
    int* ponding_mark = nullptr;
    int* last_wet_mark = nullptr;
};

// Cells the redistribution method leaves alone (null arrays: none of that kind).
struct redist_skips {
    const int* olake_cell = nullptr;           // when overland lakes are mapped
    const int* lake_cell = nullptr;            // when channel lakes are on
    const double* frozen_ground_index = nullptr;
    const int* sat_source_cell = nullptr;      // 1: water table at the surface
};

void green_ampt_redist(const infil_surface& cells, const redist_soil& soil, const redist_state& st,
                       const redist_skips& skip, int step_counter, double dt);

// Multi-layered method: the soil class table, the class of every cell and
// the wetting-front depth by cell (cm).
struct layered_soil {
    const std::array<soil_type_rec, soil_type_count>* soil_types = nullptr;
    const int* cell_soil_type = nullptr;
    double* front_depth_cm = nullptr;
};

// Newton passes the layered step allows per cell before it gives up.
constexpr int layered_newton_limit = 100;

// Returns the number of cells whose Newton iteration stopped at the limit.
int layered_green_ampt(const infil_surface& cells, const layered_soil& soil, double dt);

// Refuses, at set-up, a project whose single-layer soil parameters would be
// zero (never filled) for some cell, naming the soil type of that cell.
void check_green_ampt_soils(model_state& state);

}  // namespace zorva
