// The one or two soil layers of a cell of the soil-moisture store: their
// capacities, the evapotranspiration taken from each and the drainage through
// them. Shared by the two halves of et_soil_moisture_update
// (evapotranspiration_soil.cpp and soil_layer_drainage.cpp).
#pragma once

#include "model/process/evapotranspiration_kernels.h"

namespace zorva {

// Capacities of one layer of thickness z (cm of water).
struct layer_caps {
    double z, fc, r, s;
};

inline layer_caps caps_of(const soil_store_cells& c, int i, double z) {
    return {z, z * c.field_capacity[i], z * c.residual_sat[i], z * c.porosity[i]};
}

// The layers of cell i in this update: the column depth d (cm), the water
// infiltrated since the last update (cm), and whether the top layer lies
// above a second one.
struct cell_layers {
    double d, inflow;
    bool two;
    layer_caps l1, l2;
};

inline cell_layers layers_of(const soil_store_cells& c, int i, double top_layer_depth_cm) {
    const double d = c.soil_zone_depth[i];
    const double inflow = c.infil_since_update[i] * 100.0;
    const bool two = top_layer_depth_cm < d;
    return {d, inflow, two, caps_of(c, i, two ? top_layer_depth_cm : d),
            caps_of(c, i, two ? d - top_layer_depth_cm : 0.0)};
}

// Evapotranspiration taken from the top and the lower layer (cm).
struct layer_et {
    double e1 = 0.0, e2 = 0.0;
};

// The demand of cell i over dt split between ponded water and the layers;
// adds what it takes to `total_cm`.
layer_et split_layer_et(const soil_store_cells& c, const soil_store_options& opt, const cell_layers& l, int i,
                        double dt, double& total_cm);

// Drains cell i's layers over dt after `e` was taken from them, hands the
// bottom drainage to the recharge and adds to the run totals.
void drain_soil_layers(const soil_store_cells& c, const cell_layers& l, const layer_et& e, int i, double dt,
                       soil_store_totals& totals);

}  // namespace zorva
