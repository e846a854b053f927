// Overland erosion and the overland transport of constituents, called by the
// overland, overland transport and constituent steps through the physics
// table (model/run/physics_table.h). k numbers a constituent (1-based).
// The process as a whole:
//   options: the overland transport cards of options.transport
//            (model/core/transport_options.h); the switches ov_con_on
//            (model/core/transport_state.h) and erosion_on
//            (model/core/sediment_options.h), derived as
//            model/transport/transport_lifecycle.h tells, and erosion_mode by
//            erosion_code (model/core/method_codes.h);
//   state:   member transport: its overland members and the sediment
//            record, of transport_state (model/core/transport_state.h); it
//            reads the overland water of member overland, a state_overland
//            (model/core/model_state.h);
//   set-up:  setup_transport (model/transport/transport_lifecycle.h);
//   steps:   overland_step, ov_transport_step, ov_constituent_source_step
//            and ov_constituent_transport_step (model/run/run_steps.h) call
//            in turn overland_erosion; ov_contaminant_transport;
//            rain_constituent_loading, add_melt_mass, add_cell_source_mass,
//            cell_constituent_exchange, cell_constituent_source and
//            chan_ov_constituent_exchange; ov_constituent_advect
//            (model/run/physics_table.h);
//   booking: book_ov_interval_masses, book_overland_step_masses,
//            book_cell_masses, book_ov_outlet_mass, book_outlet_sediment
//            (model/core/books.h);
//   close:   close_transport and release_transport
//            (model/transport/transport_lifecycle.h).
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
