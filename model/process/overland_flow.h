// Overland flow: the two routers, the overland boundary conditions and the
// extent of the overland lakes. The overland step of the time loop calls them
// through the physics table (model/run/physics_table.h).
// The process as a whole:
//   options: OVERTYPE, with overland_code (model/core/method_codes.h), and
//            the surface cards in project_options
//            (model/core/project_options.h), read where used; copy_overland
//            (model/run/run_parameters.cpp) derives roughness_given
//            (model/core/model_state.h);
//   state:   member overland, a state_overland with its lakes and low
//            spots, ov_clock, ov_routing_active, ov_flux_nonzero and
//            olake_update_due (model/core/model_state.h);
//   set-up:  alloc_cell_arrays (model/input/cell_arrays.h), read_dike_map,
//            read_wetlands, read_overland_boundary, read_overland_lakes,
//            read_retention, read_roughness and read_overland_hotstart
//            (model/input/surface_params.h), run by read_inputs
//            (model/input/input_sequence.h); init_clocks
//            (model/run/run_clock.h) sets its clock;
//   steps:   overland_step (model/run/run_steps.h) calls
//            explicit_overland_route or ade_overland_route,
//            update_ov_boundary_heads, ov_boundary_flux and
//            apply_overland_pumps (model/run/physics_table.h); olake_step
//            (model/run/run_steps.h) calls olake_extent
//            (model/run/physics_table.h);
//   booking: book_ov_outlet_water, book_ov_outlet_volume,
//            book_ov_boundary_volumes, book_ov_cleanup_volume,
//            book_ov_lake_exchange (model/core/books.h);
//   close:   close_all_files and free_all_arrays (model/output/run_outputs.h)
//            close the surface maps and release the group.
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
