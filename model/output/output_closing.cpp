// The checked close of the run's output files, so that a write that failed
// in the stream's buffer (a full disk) is still reported at the run's end.
#include "model/core/model_state.h"
#include "model/output/dataset_files.h"
#include "model/output/nutrient_outputs.h"
#include "model/output/output_check.h"
#include "model/output/q5_exchange.h"
#include "model/output/sediment_outputs.h"

namespace zorva {

// Works down a fixed table of handles, then the datasets, sediment, Q5 flux and nutrient files.
// The results of close_failed are not used, so the loops do not break off at a failed close. A
// handle that was never opened, or is already closed, is passed over, which makes a second call
// harmless. A new output file needs a row here for its last buffered write to be checked.
void close_run_outputs(model_state& s) {
    // Both members are references, so close_failed empties the handle held in the state itself,
    // even though the table is const.
    struct output {
        file_handle& file;
        const std::string& name;
    };
    const output outputs[] = {
        {s.run.outlet_hydro_fp, s.run.options.outlet_hydro},
        {s.run.sig_outlet_hydro_fp, s.run.options.sig_outlet_hydro},
        {s.channel.in_hyd_output_fp, s.run.options.out_hyd_location},
        {s.overland.out_dep_output_fp, s.run.options.out_dep_location},
        {s.run.out_con_output_fp, s.run.options.transport.out_con_location},
        {s.soil.out_theta_location_fp, s.run.options.out_theta_location},
        {s.groundwater.gw_well_level_fp, s.groundwater.options->gw_well_level},
        {s.channel.lake_output_fp, s.run.options.lake_output},
        {s.channel.chan_depth_fp, s.run.options.chan_depth},
        {s.channel.chan_discharge_fp, s.run.options.chan_discharge},
        {s.channel.chan_velocity_fp, s.run.options.chan_velocity},
        {s.channel.flood_stream_fp, s.run.options.flood_stream},
        {s.pipes.pipe_flow_fp, s.run.options.pipe_flow},
        {s.pipes.pipe_head_fp, s.run.options.pipe_head},
        {s.pipes.pipe_tile_fp, s.run.options.pipe_tile},
        {s.run.q5_inflow_fp, s.run.q5_inflow_path},
        {s.groundwater.gw_hotstart_fp, s.groundwater.gw_hotstart_path},
        {s.run.kmx_hydro_fp, s.run.options.kmx_hydro},
    };
    for (const output& o : outputs) close_failed(o.file, o.name);
    // The loop includes both end kinds; a kind numbered outside this range would not be closed
    // here.
    for (int kind = ds_depth; kind <= ds_flood_grid; ++kind) {
        file_handle* f = dataset_file(s, kind);
        if (f != nullptr) close_failed(*f, dataset_path(s, kind));
    }
    close_sediment_outputs(s);
    // Only the file is closed; the record stays until q5_segment_flux_free, which then finds an
    // empty handle.
    if (s.run.q5_flux) close_failed(s.run.q5_flux->flux_fp, s.run.q5_flux->flux_path);
    if (s.run.options.transport.nutrients) close_nutrient_output_files(s);
}

}  // namespace zorva
