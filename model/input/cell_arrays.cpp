// Per-cell arrays of the run: each group is created, zeroed, when its process
// is on, in the order the time-loop steps and readers expect. Called by the
// input sequence (read_inputs) right after the elevation map.
#include "model/input/cell_arrays.h"

#include <initializer_list>

#include "model/core/soil_methods.h"
#include "model/core/allocators.h"
#include "model/core/model_state.h"

namespace zorva {

namespace {

// Creates the run's per-cell arrays in four groups: overland, soil, groundwater and surface. The
// option flags and ncells must be final before the call, because they decide which arrays exist
// and how long they are. Arrays of a process that is off are not created here, so code that uses
// one has to test the same condition. The water-table arrays can come from the soil or the
// groundwater group, depending on the Richards flag.
constexpr int soil_class_count = 151;

// Takes pointers because an initializer_list cannot hold references; every array in one call gets
// the same length n.
void make(int n, std::initializer_list<array1d<double>*> arrays) {
    for (array1d<double>* a : arrays) alloc_1d_double(n, *a);
}

void make_int(int n, std::initializer_list<array1d<int>*> arrays) {
    for (array1d<int>* a : arrays) alloc_1d_int(n, *a);
}

void alloc_overland(model_state& s, int n) {
    make(n, {&s.overland.ov_depth, &s.overland.ov_depth_start, &s.overland.depth_map, &s.overland.rain_rate,
             &s.overland.ov_depth_change, &s.grid.slope_x, &s.grid.slope_y, &s.overland.ov_flux_x,
             &s.overland.ov_flux_y, &s.overland.cell_work, &s.overland.ov_step_work});
    // The maximum depth is kept for the flood grid, while the discharge array serves two outputs
    // and is made when either is asked for.
    if (s.run.options.flood_grid_given) make(n, {&s.overland.max_ov_depth});
    if (s.run.options.discharge_given || s.channel.map_chan_discharge_given) make(n, {&s.overland.ov_discharge});
    make_int(
        n, {&s.grid.cell_down, &s.grid.cell_right, &s.grid.cell_up, &s.grid.cell_left, &s.groundwater.gw_surface_cell});
}

void alloc_soil(model_state& s, int n) {
    // These six depend on their own options alone and are made before the infiltration test, so
    // they exist even in a run without infiltration.
    if (s.soil.conductivity_given) make(n, {&s.soil.conductivity});
    if (s.soil.capillary_given) make(n, {&s.soil.capillary});
    if (s.soil.porosity_given) make(n, {&s.soil.porosity});
    if (s.soil.pore_index_given) make(n, {&s.soil.pore_index});
    if (s.soil.residual_sat_given) make(n, {&s.soil.residual_sat});
    if (s.run.options.area_reduction_given) make(n, {&s.soil.area_reduction});
    if (!infiltration_on(s)) return;
    make(n, {&s.soil.moisture, &s.soil.ga_pulse_infil_depth, &s.soil.ga_pulse_infil_prev, &s.soil.infil_rate,
             &s.soil.surf_moisture, &s.soil.recharge_depth, &s.soil.infil_depth});
    // The redistribution state comes on top of the basic infiltration arrays. The cell specific
    // yield needs both redistribution and the groundwater simulation.
    if (s.soil.inf_redist) {
        make(n, {&s.soil.ga_front_theta});
        make_int(
            n, {&s.soil.ga_dry_mark, &s.soil.ga_redist_start_mark, &s.soil.ga_redist_state, &s.soil.ga_last_wet_mark});
        make(n, {&s.soil.ga_front_depth, &s.soil.ga_column6, &s.soil.infil_since_et, &s.soil.soil_column_depth_cm,
                 &s.soil.column_water_cm, &s.soil.top_layer_water_cm, &s.soil.lower_layer_water_cm});
        if (s.groundwater.gw_simulation) make(n, {&s.soil.cell_specific_yield});
    }
    // The order of the test matters: soil.options is dereferenced after sacramento_given has been
    // found set.
    if (s.run.options.sacramento_given && s.soil.options->topo_index) make(n, {&s.soil.cell_topo_index});
    // From here on come arrays for the layered and Richards methods; other infiltration methods
    // are complete at this point.
    if (s.soil.inf_layered_soil != 1 && s.soil.inf_richards != 1) return;
    make_int(n, {&s.soil.cell_soil_type});
    if (s.soil.inf_layered_soil == 1) make(n, {&s.soil.layered_ga_state});
    if (s.soil.inf_richards == 1) {
        make(n, {&s.soil.richards_dt_hours, &s.soil.soil_mean_ks, &s.soil.soil_column_depth});
        // These three are sized by soil_class_count, not by the number of cells, so they must not
        // be indexed by cell.
        make_int(soil_class_count, {&s.soil.layer1_last_node, &s.soil.layer2_last_node, &s.soil.layer3_last_node});
        make_int(n, {&s.soil.cell_soil_nodes, &s.soil.cell_wt_node, &s.soil.richards_cell_on});
        // The water table and aquifer bottom are made here for Richards runs; alloc_groundwater
        // leaves them out when inf_richards is set. Change both places together, or an array is
        // created twice or not at all.
        make(n, {&s.groundwater.water_table, &s.groundwater.water_table_work, &s.groundwater.aquifer_bottom,
                 &s.soil.net_infil_depth, &s.soil.root_extraction_depth});
        // Arrays start at zero, which would mean every cell is switched off, so cells 1..n are set
        // to 1. The empty test keeps the loop from writing to an array that has no storage.
        for (int c = 1; c <= n && !s.soil.richards_cell_on.empty(); ++c) {
            s.soil.richards_cell_on[c] = 1;
            s.soil.net_infil_depth[c] = 0.0;
        }
    }
}

void alloc_groundwater(model_state& s, int n) {
    // The boundary codes are needed by stream loss and by channel transport as well as by a
    // water-table map, so they can exist without a groundwater simulation.
    if (s.run.options.water_table_given || s.channel.stream_loss || s.transport.chan_con_on ||
        s.transport.chan_sed_routing) {
        make_int(n, {&s.groundwater.gw_boundary});
        if (s.channel.chan_explic) make(n, {&s.groundwater.stream_gw_work});
        if (!s.soil.inf_richards) make(n, {&s.groundwater.water_table, &s.groundwater.water_table_work});
    }
    // The inter-cell conductances and the equation arrays are shared: overland contaminants,
    // nutrients and Richards infiltration get them too, even with groundwater off.
    if (s.groundwater.gw_simulation || s.transport.ov_con_on || s.run.options.transport.nutrients ||
        s.soil.inf_richards)
        make(n, {&s.groundwater.gw_cond_up, &s.groundwater.gw_cond_down, &s.groundwater.gw_cond_left,
                 &s.groundwater.gw_cond_right, &s.groundwater.gw_diag, &s.groundwater.gw_rhs});
    if (s.groundwater.gw_simulation == 1) {
        make(n, {&s.groundwater.gw_static_flux, &s.groundwater.gw_source, &s.groundwater.gw_sat_thickness,
                 &s.groundwater.gw_trans_col, &s.groundwater.gw_trans_row, &s.groundwater.gw_dist_col,
                 &s.groundwater.gw_dist_row, &s.groundwater.gw_storage_coef, &s.groundwater.gw_porosity,
                 &s.groundwater.gw_hycond, &s.groundwater.gw_hycond_row, &s.groundwater.gw_line_prev,
                 &s.groundwater.gw_coupling_depth, &s.groundwater.gw_pump_rate, &s.groundwater.water_table_prev,
                 &s.groundwater.gw_to_unsat_depth});
        // Under Richards the aquifer bottom already exists from alloc_soil, and the four
        // line-solver arrays are not made.
        if (!s.soil.inf_richards)
            make(n, {&s.groundwater.aquifer_bottom, &s.groundwater.gw_line_super, &s.groundwater.gw_line_diag,
                     &s.groundwater.gw_line_sub, &s.groundwater.gw_line_rhs});
    }
}

void alloc_surface(model_state& s, int n) {
    if (s.run.long_term == 1) {
        make(n, {&s.et.albedo, &s.et.snow_water_equiv, &s.et.frozen_ground_index, &s.et.root_depth, &s.et.cum_et_depth,
                 &s.et.et_rate_wet, &s.et.et_rate_dry, &s.et.surface_temp, &s.et.hmet_work2});
        // Nested in the long-term branch: the Penman option alone creates nothing.
        if (s.run.options.et_calc_penman) make(n, {&s.et.vheight, &s.et.tcoeff, &s.et.canopy, &s.et.wilting_point});
    }
    if (s.run.options.interception_coeff_given == 1)
        make(n, {&s.overland.storage_capacity, &s.overland.interception_coeff, &s.overland.interception_store,
                 &s.overland.net_rain_rate});
    // Retention depth and roughness are made for every run, whatever the options.
    make(n, {&s.overland.reten_depth, &s.overland.roughness});
    if (s.run.options.overland_lake_map_given == 1) make_int(n, {&s.overland.olake_map_id, &s.overland.olake_cell});
}

}  // namespace

void alloc_cell_arrays(model_state& state) {
    // Read once and passed on so that the four groups agree on the length; the grid size must be
    // set by then.
    const int n = state.grid.ncells;
    alloc_overland(state, n);
    alloc_soil(state, n);
    alloc_groundwater(state, n);
    alloc_surface(state, n);
}

}  // namespace zorva
