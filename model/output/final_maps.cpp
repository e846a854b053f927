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
    write_grass_map(out, s.map_rows, s.map_cols, s.cell_number, values, s.grid_north, s.grid_south, s.grid_east,
                    s.grid_west);
}

}  // namespace

void write_flood_outputs(model_state& s) {
    if (s.options.flood_grid_given && s.flood_grid_fp && s.max_ov_depth) {
        std::FILE* out = s.flood_grid_fp.get();
        write_dataset_step(out, s.map_rows, s.map_cols, s.cell_number, s.max_ov_depth, s.binary_datasets,
                           s.elapsed_minutes);
        write_dataset_end(out, s.binary_datasets);
    }
    if (s.options.flood_stream_given && s.flood_stream_fp && s.yp_max_flood && s.nx1) {
        // Written as a difference from zero so that lake links carry their levels.
        array2d<double> zero;
        zero.assign_zero(s.yp_max_flood.rows(), s.yp_max_flood.cols());
        write_linknode_step(s.flood_stream_fp.get(), flood_stream_step, s.nlinks, s.nx1, s.nx1_og, s.link_type,
                            s.yp_max_flood, &zero, linknode_difference, s.link_lake, s.lake_elev);
    }
}

void write_dataset_end_cards(model_state& s) {
    if (s.chan_drain || !s.datasets_on) return;
    for (const int kind : {ds_depth, ds_discharge, ds_groundwater_head, ds_rain, ds_infil_depth, ds_infil_rate,
                           ds_surf_moisture, ds_contaminant_conc}) {
        const file_handle* f = dataset_file(s, kind);
        if (f != nullptr && *f) write_dataset_end(f->get(), s.binary_datasets);
    }
    write_sediment_dataset_ends(s);
}

bool write_gw_hotstart_map(model_state& s) {
    if (!s.gw_simulation) return true;
    s.gw_hotstart_fp = open_file(s.gw_hotstart_path, "w");
    if (!s.gw_hotstart_fp) {
        refuse_input("Can't open water table map for writing out hotstart info: %s\n", s.gw_hotstart_path.c_str());
        return false;
    }
    write_run_map(s, s.gw_hotstart_fp.get(), s.water_table);
    return true;
}

void write_ov_hotstart_map(model_state& s) {
    if (!s.options.write_ov_hotstart_given) return;
    file_handle out = open_file(s.options.write_ov_hotstart, "w");
    if (!out) {
        rt::print("Can't open overland hotstart file for writing: %s\n", s.options.write_ov_hotstart.c_str());
        return;
    }
    write_run_map(s, out.get(), s.ov_depth);
    close_failed(out, s.options.write_ov_hotstart);
}

}  // namespace zorva
