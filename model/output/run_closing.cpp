// The run's last two steps: closing every file the run opened and releasing
// every array and process-wide list; called by the run driver on every way out.
#include <vector>

#include "common/print_format.h"
#include "model/core/elev_series.h"
#include "model/core/model_state.h"
#include "model/core/replace_params.h"
#include "model/core/time_series.h"
#include "model/output/run_outputs.h"
#include "model/transport/nutrient_model.h"

namespace zorva {

namespace {

void close_nutrient_files(nutrient_model& n) {
    if (n.ntr_sum_fp) rt::fprint(n.ntr_sum_fp.get(), "Closing the nutrient output files...\n");
    for (int k = 0; k < nutrient_species_count; ++k) {
        n.out_hyd_conc_fp[static_cast<std::size_t>(k)].reset();
        n.out_hyd_mass_fp[static_cast<std::size_t>(k)].reset();
    }
    n.ntr_sum_fp.reset();
}

}  // namespace

namespace {

template <class... A>
void release_all(A&... arrays) {
    (arrays.release(), ...);
}

// The per-cell arrays of the input readers, in the closing order: per-cell
// arrays, snow and overland lakes, groundwater, soil-column bookkeeping,
// remaining work arrays.
void release_cell_arrays(model_state& s) {
    release_all(s.cell_right, s.cell_down, s.cell_left, s.cell_up, s.conductivity, s.capillary, s.porosity,
                s.pore_index, s.residual_sat, s.ga_column6, s.cell_soil_type, s.moisture, s.ga_initial_theta,
                s.ga_pulse_infil_depth, s.ga_pulse_infil_prev, s.infil_rate, s.surf_moisture, s.infil_depth,
                s.ga_front_theta, s.ga_front_depth, s.ga_dry_mark, s.ga_redist_start_mark, s.ga_redist_state,
                s.ga_last_wet_mark, s.infil_since_et, s.soil_column_depth_cm, s.column_water_cm,
                s.top_layer_water_cm, s.lower_layer_water_cm, s.layered_ga_state, s.ov_depth, s.ov_depth_prev,
                s.ov_depth_change, s.ov_flux_x, s.ov_flux_y, s.ov_discharge, s.rain_rate, s.net_rain_rate,
                s.dike_cells, s.wetland_id, s.albedo, s.vheight, s.tcoeff, s.canopy, s.wilting_point, s.root_depth,
                s.elevation, s.slope_x, s.slope_y, s.storage_capacity, s.interception_coeff, s.interception_store,
                s.reten_depth, s.roughness, s.cell_work, s.cell_work_b, s.ov_step_work, s.soil_gw_work,
                s.ov_con_work, s.surface_temp, s.hmet_work2);
    std::vector<low_spot>().swap(s.lowspots);
    release_all(s.snow_water_equiv, s.olake_map_id, s.olake_cell, s.depth_map);
    std::vector<lake_row>().swap(s.overland_lakes);
    release_all(s.stream_gw_work, s.gw_static_flux, s.gw_source, s.gw_sat_thickness, s.gw_boundary,
                s.gw_surface_cell, s.gw_trans_col, s.gw_trans_row, s.gw_dist_col, s.gw_dist_row,
                s.gw_storage_coef, s.gw_hycond, s.gw_hycond_row, s.gw_porosity, s.gw_cond_up, s.gw_cond_down,
                s.gw_cond_left, s.gw_cond_right, s.gw_diag, s.gw_rhs, s.gw_solver_work1, s.gw_solver_work2,
                s.gw_solver_work3, s.gw_solver_work4, s.soil_gw_vec1, s.soil_gw_vec2, s.soil_gw_vec3,
                s.soil_gw_vec4, s.aquifer_bottom, s.water_table, s.water_table_work);
    release_all(s.richards_dt_hours, s.soil_mean_ks, s.soil_column_depth, s.layer1_last_node,
                s.layer2_last_node, s.layer3_last_node, s.cell_soil_nodes, s.cell_wt_node, s.richards_cell_on,
                s.recharge_depth, s.et_rate_wet, s.et_rate_dry, s.cum_et_depth, s.net_infil_depth,
                s.cell_topo_index, s.ov_boundary_value, s.ov_boundary_value2, s.ov_boundary_codes,
                s.area_reduction, s.max_ov_depth);
    release_all(s.cell_specific_yield, s.stream_nutrient_work, s.frozen_ground_index);
}

}  // namespace

void close_all_files(model_state& s) {
    // In the order of the run's closing: groundwater, soil, evaporation and soil
    // parameters, hydro-meteorology, precipitation and channel network, overland
    // inputs, channel files, locations and series, main outputs.
    for (file_handle* f :
         {&s.gw_boundfile_fp, &s.well_location_fp, &s.gw_well_level_fp, &s.gw_hycond_map_fp, &s.gw_porosity_map_fp,
          &s.water_table_fp, &s.aquifer_bottom_fp, &s.soil_type_map_fp, &s.soil_layer_input_fp, &s.evap_out_fp,
          &s.moisture_fp, &s.conductivity_fp, &s.capillary_fp, &s.porosity_fp, &s.pore_index_fp, &s.residual_sat_fp,
          &s.hmet_fp, &s.albedo_fp, &s.vheight_fp, &s.tcoeff_fp, &s.canopy_fp, &s.wilting_point_fp, &s.precip_fp,
          &s.links_fp, &s.nodes_fp, &s.stream_cell_fp, &s.storage_capacity_fp, &s.interception_coeff_fp,
          &s.overland_lake_map_fp, &s.overland_lake_file_fp, &s.reten_depth_fp, &s.roughness_fp,
          &s.channel_input_fp, &s.chan_depth_hotstart_fp, &s.chan_discharge_hotstart_fp, &s.dis_profile_out_fp,
          &s.wat_surf_profile_out_fp, &s.ov_init_depth_fp, &s.write_chan_hotstart_fp, &s.in_hyd_location_fp,
          &s.in_hyd_output_fp, &s.sig_outlet_hydro_fp, &s.lake_output_fp, &s.out_dep_output_fp,
          &s.out_con_output_fp, &s.in_theta_location_fp, &s.out_theta_location_fp, &s.chan_depth_fp,
          &s.chan_discharge_fp, &s.flood_stream_fp, &s.pipe_head_fp, &s.pipe_flow_fp, &s.summary_fp,
          &s.outlet_hydro_fp, &s.chan_velocity_fp, &s.pipe_tile_fp, &s.watershed_mask_fp, &s.elevation_fp})
        f->reset();
    s.sed_options.sed_output_fp.reset();
    if (s.nutrients_on && s.nutrient_data) close_nutrient_files(*s.nutrient_data);
}

void free_all_arrays(model_state& state) {
    state.theta_location_nodes.release();
    state.cell_number.release();
    state.soil_type.release();
    // Pipe-network geometry, channel [node][link] arrays, channel constituents.
    for (auto* a : {&state.inlet_type, &state.superlink_node_i, &state.superlink_node_j, &state.superlink_node_gnum})
        a->release();
    state.flow_to_superlink.release();
    state.superlink_tile_flow.release();
    for (auto* a : {&state.yp, &state.bel, &state.area, &state.chan_depth}) a->release();
    state.gst_gnum.release();
    state.chan_node_conc.release();
    state.chan_node_mass.release();
    // Richards soil columns.
    richards_node_arrays& nodes = state.richards_nodes;
    for (auto* a : {&nodes.PHEAD, &nodes.KHEAD, &nodes.THETA, &nodes.WATCAP, &nodes.WATFLUX, &nodes.SOURCE, &nodes.KS,
                    &nodes.DZ, &nodes.THETAS, &nodes.THETAR, &nodes.THETAWP, &nodes.THETAFC, &nodes.LAM, &nodes.BP,
                    &nodes.thehac, &nodes.BChc, &nodes.ALPHA, &nodes.BETA, &nodes.AHAV, &nodes.BHAV})
        a->release();
    release_cell_arrays(state);
    state.exfil_depth.release();
    // Pipe network and channel links.
    for (auto* a : {&state.superlink_nodes, &state.sjunc_i, &state.sjunc_j, &state.sjunc_gnum}) a->release();
    state.tile_flow_rate.release();
    state.tile_cell_work.release();
    for (auto* a : {&state.nx1, &state.link_type, &state.stream_cell_nnodes, &state.lake_cell}) a->release();
    state.link_dx.release();
    // Groundwater, then soil-column bookkeeping and channel totals.
    state.gw_leak_rate.release();
    state.well_level_row.release();
    state.well_level_col.release();
    state.richards_kmean.release();
    state.richards_head_prev.release();
    state.theta_location_cell.release();
    state.theta_location_ndepths.release();
    state.stream_cell_mark.release();
    state.chan_mass_init_run.release();
    state.lake_elev.release();
    state.lake_minwse.release();
    // Channel records that point into the series lists go before the lists.
    state.pump_list.clear();
    state.stream_pumps.release();
    state.stream_pointsource.release();
    state.structures.clear();
    // Process-wide lists last: time series (with their index), elevation
    // series, replacement pairs.
    free_time_series_list();
    free_elev_series_list();
    free_replace_pairs();
}

}  // namespace zorva
