// Overland flow: the two routers, the overland boundary conditions and the
// extent of the overland lakes. The overland step of the time loop calls them
// through the physics table (model/run/physics_table.h).
// The process as a whole:
//   options: OVERTYPE, with overland_code (model/core/method_codes.h), and
//            the surface cards in project_options
//            (model/core/project_options.h), read where used through
//            s.run.options; copy_overland (model/run/run_parameters.cpp)
//            derives roughness_given (model/core/model_state.h); the
//            wetlands follow the mapping table's mt_wetland_properties
//            (model/core/model_state.h), read where used through s.run;
//   state:   member overland, a state_overland with its lakes and low
//            spots, ov_clock, ov_routing_active, ov_flux_nonzero and
//            olake_update_due (model/core/model_state.h); the routers'
//            overland_route_args carry the channel member's chan_explic,
//            lakes_on, nlakes, lake_ncells, lake_search and lake_elev and
//            its lake_cell, lake_volume, lake_inflow_event and
//            lake_outflow_event, which they write; olake_extent_args carry
//            its lake_cell (model/process/overland_flow.h); the lakes'
//            extent adds to the run totals olake_inflow_volume and
//            olake_outflow_volume (model/core/loop_state.h) itself;
//   set-up:  alloc_cell_arrays (model/input/cell_arrays.h), read_dike_map,
//            read_wetlands, read_overland_boundary, read_overland_lakes,
//            read_retention, read_roughness and read_overland_hotstart
//            (model/input/surface_params.h), run by read_inputs
//            (model/input/input_sequence.h); init_clocks
//            (model/run/run_clock.h) sets its clock;
//   steps:   overland_step (model/run/run_steps.h) calls
//            explicit_overland_route or ade_overland_route,
//            update_ov_boundary_heads, ov_boundary_flux and
//            apply_overland_pumps (model/run/physics_table.h), filling the
//            routers' args in overland_route_args_for
//            (model/run/steps_overland.cpp); olake_step
//            (model/run/run_steps.h) calls olake_extent
//            (model/run/physics_table.h);
//   booking: book_ov_outlet_water, book_ov_outlet_volume,
//            book_ov_boundary_volumes, book_ov_cleanup_volume,
//            book_olake_cell_water, book_lake_cell_water,
//            book_ov_lake_exchange (model/core/books.h);
//   close:   close_all_files and free_all_arrays (model/output/run_outputs.h)
//            close the surface maps and release the group.
#pragma once

#include "model/core/model_arrays.h"

namespace zorva {

struct model_state;

// What the overland step hands a router besides the run record.
struct overland_route_args {
    double dt = 0.0;  // seconds of the overland interval
    // Read from the channel member: channel routing (the outlet cell is then
    // the channel's) and the channel lakes (1-based by lake).
    int chan_explic = 0;
    int lakes_on = 0;
    int nlakes = 0;
    const int* lake_ncells = nullptr;             // cells of each lake's search order
    const array3d<int>* lake_search = nullptr;    // [lake][1 row, 2 column][point]
    const double* lake_elev = nullptr;            // water surface, m
    // Written into the channel member: the lake of each cell, marked from the
    // search order (null without channel lakes), the lakes' volumes and the
    // water they exchanged with the surface in the step (m3).
    int* lake_cell = nullptr;
    double* lake_volume = nullptr;
    double* lake_inflow_event = nullptr;
    double* lake_outflow_event = nullptr;
};

// Route the surface water of every cell over dt; the result is the outlet
// discharge (m3/s).
double explicit_overland_route(model_state& state, const overland_route_args& args);
double ade_overland_route(model_state& state, const overland_route_args& args);

// Heads of the type-3 boundary cells at `now`, then the boundary fluxes over dt.
void update_ov_boundary_heads(model_state& state, double now);
void ov_boundary_flux(model_state& state, double dt);

// What the overland lake step hands the lakes' extent besides the run record.
struct olake_extent_args {
    // Read from the channel member: the channel lake by cell (0 none), whose
    // cells no overland lake takes; null with channel lakes off.
    const array1d<int>* lake_cell = nullptr;
};

// New extent of every overland lake after an overland step.
void olake_extent(model_state& state, const olake_extent_args& args);

}  // namespace zorva
