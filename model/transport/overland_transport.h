// Overland erosion and the overland transport of constituents, called by the
// overland, overland transport and constituent steps through the physics
// table (model/run/physics_table.h). k numbers a constituent (1-based).
#pragma once

namespace zorva {

struct model_state;

struct overland_transport_args {
    double dt = 0.0;  // seconds of the step
    int k = 0;        // constituent, where the routine works on one
};

// Detaches, transports and deposits soil per size class over dt.
void overland_erosion(model_state& state, const overland_transport_args& args);
// Moves every constituent over the grid; returns the sediment volume that left
// through the outlet (m3).
double ov_contaminant_transport(model_state& state, const overland_transport_args& args);
void rain_constituent_loading(model_state& state, const overland_transport_args& args);
// Puts the waiting snowmelt mass of constituent k into the water; the rain
// loading does the same on the passes it runs.
void add_melt_mass(model_state& state, const overland_transport_args& args);
void add_cell_source_mass(model_state& state, const overland_transport_args& args);
void cell_constituent_exchange(model_state& state, const overland_transport_args& args);
void cell_constituent_source(model_state& state, const overland_transport_args& args);
void chan_ov_constituent_exchange(model_state& state, const overland_transport_args& args);
// Books the pending loads of every cell into the step accumulators and
// advects constituent k over the grid for dt.
void ov_constituent_advect(model_state& state, const overland_transport_args& args);

}  // namespace zorva
