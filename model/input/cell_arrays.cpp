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

constexpr int soil_class_count = 151;

void make(int n, std::initializer_list<array1d<double>*> arrays) {
    for (array1d<double>* a : arrays) alloc_1d_double(n, *a);
}

void make_int(int n, std::initializer_list<array1d<int>*> arrays) {
    for (array1d<int>* a : arrays) alloc_1d_int(n, *a);
}

void alloc_overland(model_state& s, int n) {
    make(n, {&s.ov_depth, &s.ov_depth_start, &s.depth_map, &s.rain_rate, &s.ov_depth_change, &s.slope_x,
             &s.slope_y, &s.ov_flux_x, &s.ov_flux_y, &s.cell_work, &s.ov_step_work});
    if (s.options.flood_grid_given) make(n, {&s.max_ov_depth});
    if (s.options.discharge_given || s.map_chan_discharge_given) make(n, {&s.ov_discharge});
    make_int(n, {&s.cell_down, &s.cell_right, &s.cell_up, &s.cell_left, &s.gw_surface_cell});
}

void alloc_soil(model_state& s, int n) {
    if (s.conductivity_given) make(n, {&s.conductivity});
    if (s.capillary_given) make(n, {&s.capillary});
    if (s.porosity_given) make(n, {&s.porosity});
    if (s.pore_index_given) make(n, {&s.pore_index});
    if (s.residual_sat_given) make(n, {&s.residual_sat});
    if (s.options.area_reduction_given) make(n, {&s.area_reduction});
    if (!infiltration_on(s)) return;
    make(n, {&s.moisture, &s.ga_pulse_infil_depth, &s.ga_pulse_infil_prev, &s.infil_rate,
             &s.surf_moisture, &s.recharge_depth, &s.infil_depth});
    if (s.inf_redist) {
        make(n, {&s.ga_front_theta});
        make_int(n, {&s.ga_dry_mark, &s.ga_redist_start_mark, &s.ga_redist_state, &s.ga_last_wet_mark});
        make(n, {&s.ga_front_depth, &s.ga_column6, &s.infil_since_et, &s.soil_column_depth_cm, &s.column_water_cm,
                 &s.top_layer_water_cm, &s.lower_layer_water_cm});
        if (s.gw_simulation) make(n, {&s.cell_specific_yield});
    }
    if (s.options.sacramento_given && s.sacramento_pars_given) make(n, {&s.cell_topo_index});
    if (s.inf_layered_soil != 1 && s.inf_richards != 1) return;
    make_int(n, {&s.cell_soil_type});
    if (s.inf_layered_soil == 1) make(n, {&s.layered_ga_state});
    if (s.inf_richards == 1) {
        make(n, {&s.richards_dt_hours, &s.soil_mean_ks, &s.soil_column_depth});
        make_int(soil_class_count, {&s.layer1_last_node, &s.layer2_last_node, &s.layer3_last_node});
        make_int(n, {&s.cell_soil_nodes, &s.cell_wt_node, &s.richards_cell_on});
        make(n, {&s.water_table, &s.water_table_work, &s.aquifer_bottom, &s.net_infil_depth,
                  &s.root_extraction_depth});
        for (int c = 1; c <= n && !s.richards_cell_on.empty(); ++c) {
            s.richards_cell_on[c] = 1;
            s.net_infil_depth[c] = 0.0;
        }
    }
}

void alloc_groundwater(model_state& s, int n) {
    if (s.options.water_table_given || s.stream_loss || s.transport.chan_con_on || s.transport.chan_sed_routing) {
        make_int(n, {&s.gw_boundary});
        if (s.chan_explic) make(n, {&s.stream_gw_work});
        if (!s.inf_richards) make(n, {&s.water_table, &s.water_table_work});
    }
    if (s.gw_simulation || s.transport.ov_con_on || s.options.transport.nutrients || s.inf_richards)
        make(n, {&s.gw_cond_up, &s.gw_cond_down, &s.gw_cond_left, &s.gw_cond_right, &s.gw_diag, &s.gw_rhs});
    if (s.gw_simulation == 1) {
        make(n, {&s.gw_static_flux, &s.gw_source, &s.gw_sat_thickness, &s.gw_trans_col, &s.gw_trans_row,
                 &s.gw_dist_col, &s.gw_dist_row, &s.gw_storage_coef, &s.gw_porosity, &s.gw_hycond,
                 &s.gw_hycond_row, &s.gw_line_prev, &s.gw_coupling_depth, &s.gw_pump_rate, &s.water_table_prev,
                 &s.gw_to_unsat_depth});
        if (!s.inf_richards)
            make(n, {&s.aquifer_bottom, &s.gw_line_super, &s.gw_line_diag, &s.gw_line_sub, &s.gw_line_rhs});
    }
}

void alloc_surface(model_state& s, int n) {
    if (s.long_term == 1) {
        make(n, {&s.albedo, &s.snow_water_equiv, &s.frozen_ground_index, &s.root_depth, &s.cum_et_depth,
                 &s.et_rate_wet, &s.et_rate_dry, &s.surface_temp, &s.hmet_work2});
        if (s.options.et_calc_penman) make(n, {&s.vheight, &s.tcoeff, &s.canopy, &s.wilting_point});
    }
    if (s.options.interception_coeff_given == 1)
        make(n, {&s.storage_capacity, &s.interception_coeff, &s.interception_store, &s.net_rain_rate});
    make(n, {&s.reten_depth, &s.roughness});
    if (s.options.overland_lake_map_given == 1) make_int(n, {&s.olake_map_id, &s.olake_cell});
}

}  // namespace

void alloc_cell_arrays(model_state& state) {
    const int n = state.ncells;
    alloc_overland(state, n);
    alloc_soil(state, n);
    alloc_groundwater(state, n);
    alloc_surface(state, n);
}

}  // namespace zorva
