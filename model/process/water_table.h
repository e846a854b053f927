// Re-fitting one Richards soil column to a moved water table, on the column's
// own arrays. Called by couple_water_table for each active cell.
#pragma once

namespace zorva {

// Moisture and pressure head of one node from each other (Brooks-Corey or
// Havercamp by the run's option); `node` indexes the column arrays.
struct column_properties {
    void (*head_from_theta)(void* context, int node) = nullptr;
    void (*theta_from_head)(void* context, int node) = nullptr;
    void* context = nullptr;
};

// One cell's column (1-based nodes, node 1 at the top; index 0 is read) and
// its soil layers: thickness t, node spacing g and saturated moisture s (cm).
struct soil_column {
    double *dz = nullptr, *phead = nullptr, *theta = nullptr;
    const double* thetas = nullptr;
    int last_node = 0;             // the last node the arrays hold
    int wt_node = 0;               // the saturated node below the water table (in and out)
    int sat_source = 0;            // out: 1 when the water table reaches the ground
    int layer_end[3] = {0, 0, 0};  // last node of soil layers 1..3
    double t[3] = {0, 0, 0}, g[3] = {0, 0, 0}, s[3] = {0, 0, 0};
    double elevation = 0.0, bottom = 0.0, water_table = 0.0, delta_z = 0.0;  // m
};

// Re-builds the column to its water table; returns the depth (cm) moved from
// the column into the aquifer (negative: from the aquifer into the column).
// `old_dz` and `old_theta` hold last_node + 1 values of work storage.
double refit_column(soil_column& c, const column_properties& props, double* old_dz, double* old_theta);

}  // namespace zorva
