// The maps and grids of the run's end: the flood grid and flood stream, the
// end cards of the gridded datasets and the groundwater and overland hotstart
// maps. Called by write_final_outputs (final_outputs.cpp), one after the other.
#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/model_state.h"
#include "model/output/dataset_files.h"
#include "model/output/final_output_parts.h"
#include "model/output/grid_writers.h"
#include "model/output/linknode_files.h"
#include "model/output/output_check.h"
#include "model/output/sediment_outputs.h"

namespace zorva {

namespace {

// The flood stream file carries its one step under this number.
constexpr int flood_stream_step = 1;

void write_run_map(const model_state& s, std::FILE* out, const array1d<double>& values) {
    write_grass_map(out, s.grid.map_rows, s.grid.map_cols, s.grid.cell_number, values, s.grid.grid_north,
                    s.grid.grid_south, s.grid.grid_east, s.grid.grid_west);
}

}  // namespace

void write_flood_outputs(model_state& s) {
    if (s.run.options.flood_grid_given && s.run.flood_grid_fp && s.overland.max_ov_depth) {
        std::FILE* out = s.run.flood_grid_fp.get();
        write_dataset_step(out, s.grid.map_rows, s.grid.map_cols, s.grid.cell_number, s.overland.max_ov_depth,
                           s.run.binary_datasets, s.clock.elapsed_minutes);
        write_dataset_end(out, s.run.binary_datasets);
    }
    if (s.run.options.flood_stream_given && s.channel.flood_stream_fp && s.channel.yp_max_flood && s.channel.nx1) {
        // Written as a difference from zero so that lake links carry their levels.
        array2d<double> zero;
        zero.assign_zero(s.channel.yp_max_flood.rows(), s.channel.yp_max_flood.cols());
        write_linknode_step(s.channel.flood_stream_fp.get(), flood_stream_step, s.channel.nlinks, s.channel.nx1,
                            s.channel.nx1_og, s.channel.link_type, s.channel.yp_max_flood, &zero, linknode_difference,
                            s.channel.link_lake, s.channel.lake_elev);
    }
}

void write_dataset_end_cards(model_state& s) {
    if (s.channel.chan_drain || !s.run.datasets_on) return;
    for (const int kind : {ds_depth, ds_discharge, ds_groundwater_head, ds_rain, ds_infil_depth, ds_infil_rate,
                           ds_surf_moisture, ds_contaminant_conc}) {
        const file_handle* f = dataset_file(s, kind);
        if (f != nullptr && *f) write_dataset_end(f->get(), s.run.binary_datasets);
    }
    write_sediment_dataset_ends(s);
}

bool write_gw_hotstart_map(model_state& s) {
    if (!s.groundwater.gw_simulation) return true;
    s.groundwater.gw_hotstart_fp = open_file(s.groundwater.gw_hotstart_path, "w");
    if (!s.groundwater.gw_hotstart_fp) {
        refuse_input("Can't open water table map for writing out hotstart info: %s\n",
                     s.groundwater.gw_hotstart_path.c_str());
        return false;
    }
    write_run_map(s, s.groundwater.gw_hotstart_fp.get(), s.groundwater.water_table);
    return true;
}

void write_ov_hotstart_map(model_state& s) {
    if (!s.run.options.write_ov_hotstart_given) return;
    file_handle out = open_file(s.run.options.write_ov_hotstart, "w");
    if (!out) {
        rt::print("Can't open overland hotstart file for writing: %s\n", s.run.options.write_ov_hotstart.c_str());
        return;
    }
    write_run_map(s, out.get(), s.overland.ov_depth);
    close_failed(out, s.run.options.write_ov_hotstart);
}

}  // namespace zorva
