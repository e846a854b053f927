// Overland flow: the two routers, the overland boundary conditions and the
// extent of the overland lakes. The overland step of the time loop calls them
// through the physics table (model/run/physics_table.h).
// The process as a whole:
//   options: OVERTYPE and the surface cards in project_options
//            (model/core/project_options.h), read where
//            used; read_run_parameters (model/run/run_parameters.cpp) derives
//            the effective switches;
//   state:   state_overland (model/core/model_state.h);
//   set-up:  alloc_cell_arrays (model/input/cell_arrays.h) and the surface
//            readers of model/input/surface_params.h, run by read_inputs;
//   steps:   overland_step and olake_step (model/run/steps_overland.cpp);
//   booking: book_ov_outlet_water, book_ov_boundary_volumes,
//            book_ov_cleanup_volume (model/core/books.h);
//   close: free_all_arrays (model/output/run_closing.cpp) releases the group.
#pragma once

namespace zorva {

struct model_state;

// What the overland step hands a router besides the run record.
struct overland_route_args {
    double dt = 0.0;  // seconds of the overland interval
};

// Route the surface water of every cell over dt; the result is the outlet
// discharge (m3/s).
double explicit_overland_route(model_state& state, const overland_route_args& args);
double ade_overland_route(model_state& state, const overland_route_args& args);

// Heads of the type-3 boundary cells at `now`, then the boundary fluxes over dt.
void update_ov_boundary_heads(model_state& state, double now);
void ov_boundary_flux(model_state& state, double dt);

// New extent of every overland lake after an overland step.
void olake_extent(model_state& state);

}  // namespace zorva
