// Overland erosion and the overland transport of constituents, called by the
// overland, overland transport and constituent steps through the physics
// table (model/run/physics_table.h). k numbers a constituent (1-based).
// The process as a whole:
//   options: the overland transport cards of options.transport, the
//            SOIL_EROSION switch soil_erosion_given read there
//            (model/core/transport_options.h); the switch ov_con_on
//            (model/core/transport_state.h), derived as
//            model/transport/transport_lifecycle.h tells, and erosion_mode by
//            erosion_code (model/core/method_codes.h);
//   state:   member transport: its overland members and the sediment
//            record, of transport_state (model/core/transport_state.h); it
//            reads the overland water of member overland, a state_overland
//            (model/core/model_state.h); the constituent entries take what
//            they use of member overland, member channel and member et from
//            their overland_transport_args: the depths, flows and
//            ground_rain_rate, con_sweep, chan_explic, the lakes, the
//            grid-stream entries and the air_temperature
//            (model/transport/overland_transport.h), filled by
//            ov_constituent_args (model/run/steps_constituents.cpp); the
//            entries of erosion runs take the overland water through the same
//            args, the transport also the snowmelt of member et and the
//            channel exchange and lakes of member channel, filled by
//            overland_erosion_args_for and ov_contaminant_args_for
//            (model/run/sediment_args.h);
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
    // Read from the overland member (constituents and sediment): the water
    // depth now (m) and at the transport interval's start (m; the transport of
    // erosion runs takes the channel exchange off it), the flows through the
    // cells' right and lower faces (m3/s), the rain reaching the ground (mm/h;
    // the net rain with interception) and which of the two sweep orders the
    // advection takes.
    const double* ov_depth = nullptr;
    double* ov_depth_start = nullptr;
    const double* ov_flux_x = nullptr;
    const double* ov_flux_y = nullptr;
    const double* ground_rain_rate = nullptr;
    int con_sweep = 1;
    // Written into the overland member by the transport of erosion runs: the
    // transported depth (m).
    double* cell_work = nullptr;
    // Read from the channel member: whether the channels are routed
    // explicitly, the channel lakes (the lake covering each cell, null: no
    // lakes, and their count), the grid-stream entries with their nodes, and
    // the water each cell gave the channels (m3; null: none).
    bool chan_explic = false;
    const int* lake_cell = nullptr;
    int nlakes = 0;
    int nstream_cells = 0;
    const int* stream_cell_nnodes = nullptr;
    const int* const* gst_gnum = nullptr;
    const int* const* gst_link = nullptr;
    const int* const* gst_node = nullptr;
    const double* const* gst_Vlat = nullptr;
    int node_dim = 0;
    const int* link_type = nullptr;
    const double* chan_exchange_volume = nullptr;
    // Read from the evapotranspiration member: the air temperature (C) of the
    // weather record, below freezing the rain falls as snow, and the cells'
    // snowmelt (m3; null: none).
    double air_temperature = 0.0;
    const double* melt_volume = nullptr;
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
