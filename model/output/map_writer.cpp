// write_maps, the last step of every loop pass: on map passes the watershed's
// depth, discharge, rain, infiltration, surface moisture and groundwater head
// go to numbered ESRI grid files (map type 0) or as one step to each open
// dataset file (dataset map types).
#include <cmath>
#include <string>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/method_codes.h"
#include "model/core/model_state.h"
#include "model/output/dataset_files.h"
#include "model/output/grid_writers.h"
#include "model/output/lake_depth_map.h"
#include "model/output/nutrient_outputs.h"
#include "model/output/output_check.h"
#include "model/output/run_outputs.h"
#include "model/output/sediment_outputs.h"

namespace zorva {

namespace {

// Writes the watershed maps when the step counter reaches a map pass. One route opens a new
// numbered grid file for each quantity, and the other appends a step to dataset files that stay
// open between passes. Depth and discharge are first computed into arrays of the state, while the
// other quantities are written straight from the model's own arrays. Cells are numbered from 1, so
// this helper makes an array hold ncells + 1 entries; it zeroes an array that it resizes and
// leaves a large enough one untouched. Failed writes end the remaining maps of the route.
void ensure_cells(array1d<double>& a, int ncells) {
    if (a.extent() < static_cast<std::size_t>(ncells) + 1) a.assign_zero(static_cast<std::size_t>(ncells));
}

// The overland concentration (of the first constituent) is shown with OV_CON_MAP.
bool concentration_maps_on(const model_state& s) {
    return s.transport.ov_con_on != 0 && s.run.options.transport.ov_con_map_given != 0;
}

// Overland depth of each cell, or with INCLUDE_CHANNEL_DEPTH the channel
// water depth of a channel cell.
void fill_grid_depth_map(model_state& s) {
    ensure_cells(s.overland.depth_map, s.grid.ncells);
    for (int i = 1; i <= s.grid.map_rows; ++i) {
        for (int j = 1; j <= s.grid.map_cols; ++j) {
            const int cell = s.grid.cell_number[i][j];
            // Number 0 marks a grid position outside the watershed, which has no entry in the map.
            if (cell == 0) continue;
            // The index array is empty when no cell has been tied to a channel; the cell then
            // counts as having no link. Link 0 means the same for a single cell.
            const int link = s.channel.connect_index_a.empty() ? 0 : s.channel.connect_index_a[cell];
            if (s.run.options.include_channel_depth && link != 0) {
                const int node = s.channel.connect_index_b[cell];
                s.overland.depth_map[cell] = s.channel.yp[node][link] - s.channel.bel[node][link];
            } else {
                s.overland.depth_map[cell] = s.overland.ov_depth[cell];
            }
        }
    }
}

// Channel discharge on channel cells of an explicit network, else the
// overland discharge from the two unit fluxes.
void fill_discharge_map(model_state& s) {
    ensure_cells(s.overland.ov_discharge, s.grid.ncells);
    for (int i = 1; i <= s.grid.ncells; ++i) {
        const int link = s.channel.connect_index_a.empty() ? 0 : s.channel.connect_index_a[i];
        if (s.channel.chan_explic && link != 0) {
            // The sign, which tells the flow direction, is dropped because the map shows
            // magnitudes.
            s.overland.ov_discharge[i] = std::fabs(s.channel.qp[s.channel.connect_index_b[i]][link]);
        } else {
            // The two fluxes are combined as a vector and multiplied by the cell width. Fluxes of
            // 0.3 and 0.4 on a 10 m cell give 10 * 0.5 = 5.
            s.overland.ov_discharge[i] = s.grid.gridsize * std::sqrt(s.overland.ov_flux_x[i] * s.overland.ov_flux_x[i] +
                                                                     s.overland.ov_flux_y[i] * s.overland.ov_flux_y[i]);
        }
    }
}

// One numbered ESRI grid map file; false (the run stopped) when it could not
// be opened or written.
bool write_numbered_map(model_state& s, const char* prefix, const array1d<double>& values, const char* what) {
    // The number is padded to at least two digits: map 3 ends in 03, map 12 in 12 and map 100 in
    // 100.
    std::string name = rt::format("%s%2.2d", prefix, s.run.map_number);
    rt::print("opening file %s\n", name.c_str());
    // This copy is taken before open_file receives the name, so a failure on closing is reported
    // with the name as built here.
    const std::string shown = name;
    file_handle out = open_file(name, "w");
    if (!out) {
        refuse_input("Can't open %s for writing: %s\n", what, name.c_str());
        return false;
    }
    write_ascii_grid(out.get(), s.grid.map_rows, s.grid.map_cols, s.grid.cell_number, values, s.grid.grid_north,
                     s.grid.grid_south, s.grid.grid_east, s.grid.grid_west, s.grid.gridsize);
    // Buffered output may reach the disk only when the file is closed, so the result of the close
    // decides whether the map counts as written.
    return !close_failed(out, shown);
}

void write_grid_maps(model_state& s) {
    // Raised once per pass and before the first file, so that all maps of one pass carry the same
    // number.
    ++s.run.map_number;
    if (s.run.options.depth_given) {
        fill_grid_depth_map(s);
        // A false result means the run has been stopped, so the maps that follow are not
        // attempted.
        if (!write_numbered_map(s, "depth/depth.", s.overland.depth_map, "depth map")) return;
    }
    if (s.run.options.discharge_given) {
        fill_discharge_map(s);
        if (!write_numbered_map(s, "discharge.", s.overland.ov_discharge, "discharge map")) return;
    }
    if (s.run.options.dis_rain_given && !write_numbered_map(s, "rain.", s.overland.rain_rate, "rainfall map")) return;
    if (s.run.options.inf_depth_given &&
        !write_numbered_map(s, "infdep.", s.soil.infil_depth, "Cum. infilt. depth map"))
        return;
    if (s.soil.inf_rate_map_on && !write_numbered_map(s, "infrate.", s.soil.infil_rate, "infiltration rate map"))
        return;
    if (s.run.options.surf_moist_given &&
        !write_numbered_map(s, "surf.", s.soil.surf_moisture, "surface moisture content map"))
        return;
    // Groundwater heads go to one file that stays open, each pass adding a grid behind the last.
    // It is flushed instead of closed, which brings a write error to light in the pass where it
    // happens.
    if (s.groundwater.gw_output && s.groundwater.gw_output_fp) {
        write_ascii_grid(s.groundwater.gw_output_fp.get(), s.grid.map_rows, s.grid.map_cols, s.grid.cell_number,
                         s.groundwater.water_table, s.grid.grid_north, s.grid.grid_south, s.grid.grid_east,
                         s.grid.grid_west, s.grid.gridsize);
        flush_failed(s.groundwater.gw_output_fp.get(), s.groundwater.options->gw_output);
    }
    if (concentration_maps_on(s)) {
        ensure_cells(s.transport.ov_conc, s.grid.ncells);
        // As the last map of this route it has nothing to hold back, so its result is not needed.
        write_numbered_map(s, "conc.", s.transport.ov_conc, "conc map");
    }
}

// One dataset step of a kind; false when the write failed.
bool write_kind_step(model_state& s, int kind, const array1d<double>& values) {
    file_handle* f = dataset_file(s, kind);
    // A kind without an open file counts as success. Returning false here would make the caller
    // drop the kinds after it.
    if (f == nullptr || !*f) return true;
    write_dataset_step(f->get(), s.grid.map_rows, s.grid.map_cols, s.grid.cell_number, values, s.run.binary_datasets,
                       s.clock.elapsed_minutes);
    // The file stays open for later passes, so the flush is the point at which a failed write can
    // be noticed.
    return !flush_failed(f->get(), dataset_path(s, kind));
}

void write_dataset_maps(model_state& s) {
    if (s.run.options.depth_given) {
        ensure_cells(s.overland.depth_map, s.grid.ncells);
        // The depth map is rebuilt from the overland depths and the lakes on every pass. Unlike
        // the grid route, this one does not look at the include_channel_depth option.
        lake_depth_map(s.overland.depth_map, s.grid.ncells, s.grid.cell_number, s.grid.elevation, s.channel.nlakes,
                       s.channel.lake_search, s.channel.lake_elev, s.channel.lake_ncells, s.overland.ov_depth,
                       s.channel.lakes_on);
        if (!write_kind_step(s, ds_depth, s.overland.depth_map)) return;
    }
    if (s.run.options.discharge_given) {
        // The discharge array holds the values of the last fill, so it has to be refreshed before
        // each write.
        fill_discharge_map(s);
        if (!write_kind_step(s, ds_discharge, s.overland.ov_discharge)) return;
    }
    if (s.groundwater.gw_output && !write_kind_step(s, ds_groundwater_head, s.groundwater.water_table)) return;
    if (s.run.options.dis_rain_given && !write_kind_step(s, ds_rain, s.overland.rain_rate)) return;
    if (s.run.options.inf_depth_given && !write_kind_step(s, ds_infil_depth, s.soil.infil_depth)) return;
    if (s.soil.inf_rate_map_on && !write_kind_step(s, ds_infil_rate, s.soil.infil_rate)) return;
    if (s.run.options.surf_moist_given && !write_kind_step(s, ds_surf_moisture, s.soil.surf_moisture)) return;
    if (concentration_maps_on(s)) {
        ensure_cells(s.transport.ov_conc, s.grid.ncells);
        write_kind_step(s, ds_contaminant_conc, s.transport.ov_conc);
    }
}

}  // namespace

void write_maps(model_state& s) {
    // Steps count from 1, so the first step is a map pass: an interval of 60 gives steps 1, 61,
    // 121. An interval of zero or less turns maps off, and testing it first also keeps the
    // remainder from dividing by zero.
    if (s.run.map_write_interval <= 0 || (s.clock.step - 1) % s.run.map_write_interval != 0) return;
    if (s.run.map_type == map_code::datasets) {
        write_grid_maps(s);
    } else if (s.run.datasets_on) {
        write_dataset_maps(s);
    }
    write_sediment_maps(s);
    // Nutrient maps are left out once a fatal error is on record, for example from a failed map
    // earlier in this pass.
    if (s.run.options.transport.nutrients && !err_rec.fatal) write_nutrient_maps(s);
}

}  // namespace zorva
