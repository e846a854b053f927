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

// Releases every array, list and file of one process member of the state by
// giving the member its construction values; what a later change adds to the
// member is released with it.
template <class Member>
void release_member(Member& m) {
    m = Member{};
}

}  // namespace

void close_all_files(model_state& s) {
    // In the order of the run's closing: groundwater, soil, evaporation and soil
    // parameters, hydro-meteorology, precipitation and channel network, overland
    // inputs, channel files, locations and series, main outputs.
    for (file_handle* f : {&s.groundwater.gw_boundfile_fp,
                           &s.groundwater.well_location_fp,
                           &s.groundwater.gw_well_level_fp,
                           &s.groundwater.gw_hycond_map_fp,
                           &s.groundwater.gw_porosity_map_fp,
                           &s.groundwater.water_table_fp,
                           &s.groundwater.aquifer_bottom_fp,
                           &s.soil.soil_type_map_fp,
                           &s.soil.soil_layer_input_fp,
                           &s.et.evap_out_fp,
                           &s.soil.moisture_fp,
                           &s.soil.conductivity_fp,
                           &s.soil.capillary_fp,
                           &s.soil.porosity_fp,
                           &s.soil.pore_index_fp,
                           &s.soil.residual_sat_fp,
                           &s.et.hmet_fp,
                           &s.et.albedo_fp,
                           &s.et.vheight_fp,
                           &s.et.tcoeff_fp,
                           &s.et.canopy_fp,
                           &s.et.wilting_point_fp,
                           &s.precip.precip_fp,
                           &s.channel.links_fp,
                           &s.channel.nodes_fp,
                           &s.channel.stream_cell_fp,
                           &s.overland.storage_capacity_fp,
                           &s.overland.interception_coeff_fp,
                           &s.overland.overland_lake_map_fp,
                           &s.overland.overland_lake_file_fp,
                           &s.overland.reten_depth_fp,
                           &s.overland.roughness_fp,
                           &s.channel.channel_input_fp,
                           &s.channel.chan_depth_hotstart_fp,
                           &s.channel.chan_discharge_hotstart_fp,
                           &s.channel.dis_profile_out_fp,
                           &s.channel.wat_surf_profile_out_fp,
                           &s.overland.ov_init_depth_fp,
                           &s.channel.write_chan_hotstart_fp,
                           &s.channel.in_hyd_location_fp,
                           &s.channel.in_hyd_output_fp,
                           &s.run.sig_outlet_hydro_fp,
                           &s.channel.lake_output_fp,
                           &s.overland.out_dep_output_fp,
                           &s.run.out_con_output_fp,
                           &s.soil.in_theta_location_fp,
                           &s.soil.out_theta_location_fp,
                           &s.channel.chan_depth_fp,
                           &s.channel.chan_discharge_fp,
                           &s.channel.flood_stream_fp,
                           &s.pipes.pipe_head_fp,
                           &s.pipes.pipe_flow_fp,
                           &s.groundwater.gw_hotstart_fp,
                           &s.groundwater.satsource_fp,
                           &s.run.summary_fp,
                           &s.run.outlet_hydro_fp,
                           &s.run.kmx_hydro_fp})
        f->reset();
    // Every other file of the run, so that none stays open into the next run.
    for (file_handle* f :
         {&s.run.optimize_fp, &s.channel.chan_velocity_fp, &s.pipes.pipe_tile_fp, &s.channel.step_values_fp,
          &s.channel.read_chan_hotstart_fp, &s.grid.watershed_mask_fp, &s.grid.elevation_fp})
        f->reset();
    close_transport(s);
}

void free_all_arrays(model_state& s) {
    // Grids, the pipe network and the channel network (its pumps and point
    // sources point into the series lists, so they go before the lists).
    release_member(s.grid);
    release_member(s.pipes);
    release_member(s.channel);
    release_transport(s);
    // Soil (with its columns and soil types), cells, groundwater and precipitation.
    release_member(s.soil);
    release_member(s.overland);
    release_member(s.et);
    release_member(s.groundwater);
    release_member(s.precip);
    // The calibration record keeps its peaks and volumes for the caller.
    if (calib_results* r = s.run.run_results) {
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
