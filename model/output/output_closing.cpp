// The checked close of the run's output files, so that a write that failed
// in the stream's buffer (a full disk) is still reported at the run's end.
#include "model/core/model_state.h"
#include "model/output/dataset_files.h"
#include "model/output/nutrient_outputs.h"
#include "model/output/output_check.h"
#include "model/output/q5_exchange.h"
#include "model/output/sediment_outputs.h"

namespace zorva {

void close_run_outputs(model_state& s) {
    struct output {
        file_handle& file;
        const std::string& name;
    };
    const output outputs[] = {
        {s.outlet_hydro_fp, s.options.outlet_hydro},
        {s.sig_outlet_hydro_fp, s.options.sig_outlet_hydro},
        {s.in_hyd_output_fp, s.options.out_hyd_location},
        {s.out_dep_output_fp, s.options.out_dep_location},
        {s.out_con_output_fp, s.options.transport.out_con_location},
        {s.out_theta_location_fp, s.options.out_theta_location},
        {s.gw_well_level_fp, s.gw_well_level_path},
        {s.lake_output_fp, s.options.lake_output},
        {s.chan_depth_fp, s.options.chan_depth},
        {s.chan_discharge_fp, s.options.chan_discharge},
        {s.chan_velocity_fp, s.options.chan_velocity},
        {s.flood_stream_fp, s.options.flood_stream},
        {s.pipe_flow_fp, s.options.pipe_flow},
        {s.pipe_head_fp, s.options.pipe_head},
        {s.pipe_tile_fp, s.options.pipe_tile},
        {s.q5_inflow_fp, s.q5_inflow_path},
        {s.gw_hotstart_fp, s.gw_hotstart_path},
        {s.kmx_hydro_fp, s.options.kmx_hydro},
    };
    for (const output& o : outputs) close_failed(o.file, o.name);
    for (int kind = ds_depth; kind <= ds_flood_grid; ++kind) {
        file_handle* f = dataset_file(s, kind);
        if (f != nullptr) close_failed(*f, dataset_path(s, kind));
    }
    close_sediment_outputs(s);
    if (s.q5_flux) close_failed(s.q5_flux->flux_fp, s.q5_flux->flux_path);
    if (s.options.transport.nutrients) close_nutrient_output_files(s);
}

}  // namespace zorva
