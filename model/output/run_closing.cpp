// The run's last two steps: closing every file the run opened and releasing
// every array and process-wide list; called by the run driver on every way out.
#include <vector>

#include "model/core/elev_series.h"
#include "model/core/model_state.h"
#include "model/core/replace_params.h"
#include "model/core/time_series.h"
#include "model/output/run_outputs.h"
#include "model/process/groundwater_wells.h"
#include "model/transport/transport_lifecycle.h"

namespace zorva {

namespace {

// Releases every array, list and file of one group of the state by giving the
// group its construction values; what a later change adds to the group is
// released with it.
template <class Group>
void release_group(model_state& s) {
    static_cast<Group&>(s) = Group{};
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
          &s.chan_discharge_fp, &s.flood_stream_fp, &s.pipe_head_fp, &s.pipe_flow_fp, &s.gw_hotstart_fp,
          &s.satsource_fp, &s.summary_fp, &s.outlet_hydro_fp, &s.kmx_hydro_fp})
        f->reset();
    // Every other file of the run, so that none stays open into the next run.
    for (file_handle* f : {&s.optimize_fp, &s.chan_velocity_fp, &s.pipe_tile_fp, &s.step_values_fp,
                           &s.read_chan_hotstart_fp, &s.watershed_mask_fp, &s.elevation_fp})
        f->reset();
    close_transport(s);
}

void free_all_arrays(model_state& s) {
    // Grids, the pipe network and the channel network (its pumps and point
    // sources point into the series lists, so they go before the lists).
    release_group<state_grid>(s);
    release_group<state_pipe>(s);
    release_group<state_channel>(s);
    release_transport(s);
    release_group<state_pipe_step>(s);
    // Soil columns, cells, groundwater and the loop's work arrays.
    release_group<state_richards>(s);
    release_group<state_overland>(s);
    release_group<state_soil>(s);
    release_group<state_hmet_et>(s);
    release_group<state_groundwater>(s);
    release_group<state_loop>(s);
    release_group<state_precip>(s);
    release_group<state_soil_types>(s);
    // The calibration record keeps its peaks and volumes for the caller.
    if (calib_results* r = s.run_results) {
        std::vector<double>().swap(r->running_peak);
        std::vector<double>().swap(r->running_volume);
    }
    // Process-wide lists last: wells, time series (with their index), elevation
    // series, replacement pairs.
    release_well_instances();
    free_time_series_list();
    free_elev_series_list();
    free_replace_pairs();
}

}  // namespace zorva
