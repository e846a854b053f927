// The input sequence of a run: every map, table and data file the project
// names, read in one fixed order, with the fatal flag tested after each reader
// so that the sequence stops at the first failure. Called once per run by the
// run driver after the run settings are derived.
#include <algorithm>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/core/soil_methods.h"
#include "model/input/aquatic_env.h"
#include "model/input/cell_arrays.h"
#include "model/input/groundwater_inputs.h"
#include "model/input/input_sequence.h"
#include "model/input/later_setups.h"
#include "model/input/nutrient_init.h"
#include "model/input/pipe_sac_input.h"
#include "model/input/soil_readers.h"
#include "model/input/surface_params.h"
#include "model/input/theta_locations.h"
#include "model/input/transport_tables_read.h"
#include "model/input/watershed_mask.h"
#include "model/process/green_ampt.h"
#include "model/transport/transport_lifecycle.h"

namespace zorva {

namespace {

bool fatal() { return err_rec.fatal != 0; }

// The cell-number and soil-type grids; a failure prints its message only.
void alloc_grids(model_state& s) {
    s.grid.cell_number = alloc_2d_int(s.grid.rows + 1, s.grid.cols + 1);
    if (!s.grid.cell_number) rt::print("Error allocating memory for variable %s\n", "mask");
    s.soil.soil_type = alloc_2d_int(s.grid.rows + 1, s.grid.cols + 1);
    if (!s.soil.soil_type) rt::print("Error allocating memory for variable %s\n", "data");
}

using reader = void (*)(model_state&);

// The surface, soil, groundwater and Sacramento parameter readers, in reading
// order: each acts on its own cards; the fatal flag is tested after every one.
constexpr reader parameter_readers[] = {
    read_dike_map,   read_wetlands,    read_overland_boundary, read_soils,     check_green_ampt_soils, read_groundwater,
    read_sacramento_params, read_interception, read_overland_lakes, read_retention, read_roughness,
};

// The soil-groundwater work vector of the Richards, groundwater and channel exchanges.
void alloc_soil_gw_work(model_state& s) {
    if (!s.soil.inf_richards && !s.groundwater.gw_simulation && !s.channel.chan_explic) return;
    alloc_1d_double(std::max(s.grid.ncells, s.soil.richards_node_dim), s.soil.soil_gw_work);
}

// Nutrients, with their cards on: the transport's set-up in its phases, the
// nutrient readers between them.
bool read_and_set_up_nutrients(model_state& s) {
    if (!s.run.options.transport.nutrients) return true;
    if (!start_nutrient_setup(s)) return false;
    read_aquatic_env_file(s);
    if (fatal()) return false;
    allocate_nutrient_species(s, s.overland.ov_depth);
    assign_ov_nutrient_init(s);
    if (fatal()) return false;
    finish_nutrient_setup(s, s.channel.chan_explic != 0);
    return true;
}

}  // namespace

void read_inputs(model_state& state) {
    alloc_grids(state);
    read_watershed_mask(state);
    alloc_1d_double(state.grid.ncells, state.grid.elevation);
    alloc_1d_double(state.grid.ncells, state.overland.cell_work_b);
    read_superlink_input(state);
    if (fatal()) return;
    read_elevation(state);
    if (fatal()) return;
    alloc_cell_arrays(state);
    if (fatal()) return;
    for (reader r : parameter_readers) {
        if (r == read_soils && !infiltration_on(state)) continue;
        r(state);
        if (fatal()) return;
    }
    transport_tables tables;
    if (!start_transport_setup(state) || !read_size_class_table(state, tables) ||
        !setup_transport_classes(state, tables) || !read_transport_tables(state, tables) ||
        !setup_transport(state, tables))
        return;
    if (state.run.options.in_theta_location_given) {
        read_theta_locations(state);
        if (fatal()) return;
    }
    if (state.transport.chan_sed_routing == 1) state.transport.chan_sed_request = 1;
    alloc_soil_gw_work(state);
    read_overland_hotstart(state);
    if (fatal()) return;
    if (!read_and_set_up_nutrients(state)) return;
    setup_channel_network(state);
    if (fatal()) return;
    if (state.run.q5_options && state.run.q5_options->q5_fluxes) setup_q5_segment_fluxes(state);
}

}  // namespace zorva
