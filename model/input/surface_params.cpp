// Land-surface parameters by cell: overland hotstart depth, dike codes with the
// low-spot file, wetlands, overland boundary values, interception, retention
// depth and roughness, each from a map, a mapping-table card or a uniform card.
// Called by the input sequence (read_inputs).
#include "model/input/surface_params.h"

#include <string>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/file_open.h"
#include "model/core/model_state.h"
#include "model/input/announce.h"
#include "model/input/map_table.h"
#include "model/input/raster.h"
#include "model/input/surface_files.h"

namespace zorva {

namespace {

// Reads a real map from a file the run opened, then closes it.
void read_open_map(model_state& state, file_handle& file, const std::string& name, array1d<double>& out) {
    read_cell_map(state, file.get(), name, raster_reals_first, &out, nullptr);
    // Closes the file whether or not the read succeeded; the callers look at err_rec.fatal
    // afterwards.
    file.reset();
}

// Reads a real map by cell from the file the run opened, or else from its card
// of the mapping table when the table holds that card; `what` names the map in
// the progress line.
void read_map_or_table(model_state& state, file_handle& file, const std::string& name, const char* what,
                       int table_has_card, int card, array1d<double>& out) {
    // An opened map file takes precedence over the mapping table, even when the table holds the
    // card.
    if (file) {
        announce(state, "reading %s map from file: %s\n", what, name.c_str());
        read_open_map(state, file, name, out);
        return;
    }
    announce(state, "reading %s table and map from master table file\n", what);
    // Without a mapping table or without the card nothing is read, and the output array keeps its
    // earlier values.
    if (state.run.options.mapping_table_given && table_has_card)
        read_map_table(state, state.run.options.mapping_table, card,
                       {&out, nullptr, nullptr, nullptr, nullptr, nullptr});
}

void copy_cells(int n, const array1d<double>& from, array1d<double>& to) {
    // Cells are numbered from 1, so element 0 is not copied.
    for (int c = 1; c <= n; ++c) to[c] = from[c];
}

// Opens a file named on a card for reading; prints the dike-file message on failure.
file_handle open_dike_input(std::string& name) {
    file_handle file = open_file(name, "r");
    if (!file) {
        rt::print("Can't open input dike mask file named: %s\n", name.c_str());
        // The message is already out, so the stop carries only the code that says so. The caller
        // sees the failure as an empty handle.
        stop_run(error_already_printed);
    }
    return file;
}

}  // namespace

void read_overland_hotstart(model_state& state) {
    const int n = state.grid.ncells;
    if (state.run.options.ov_init_depth_given) {
        announce(state, "reading overland hotstart map from file: %s\n", state.run.options.ov_init_depth.c_str());
        read_cell_map(state, state.overland.ov_init_depth_fp.get(), state.run.options.ov_init_depth, raster_reals_first,
                      &state.overland.ov_depth, nullptr);
        // Returns before the copy, so a map that failed to read does not become the starting
        // depth.
        if (err_rec.fatal) return;
        copy_cells(n, state.overland.ov_depth, state.overland.ov_depth_start);
    }
    if (state.run.options.init_elev_head_given) {
        const double head = state.run.options.init_elev_head;
        // Runs after the map, so the head wins wherever it lies above the ground: with a head of
        // 101.5, a cell at 100.0 gets a depth of 1.5, while a cell at 102.0 keeps the depth it
        // had.
        for (int c = 1; c <= n; ++c)
            if (state.grid.elevation[c] < head) state.overland.ov_depth[c] = head - state.grid.elevation[c];
        // Needed even after the copy above, which was made before the head changed any depths.
        copy_cells(n, state.overland.ov_depth, state.overland.ov_depth_start);
    }
    // An overland lake's water is the water below its stage: a starting depth
    // over its cells would be water that no starting volume holds.
    if ((state.run.options.ov_init_depth_given || state.run.options.init_elev_head_given) &&
        state.run.options.overland_lake_map_given == 1)
        for (int c = 1; c <= n; ++c)
            if (state.overland.olake_map_id[c] != 0)
                state.overland.ov_depth[c] = state.overland.ov_depth_start[c] = 0.0;
    // Comes after the lake cells are cleared, so a depth removed there does not count. One cell
    // with water is enough to set event_mode, and the scan stops at it. It also runs when neither
    // a map nor a head was given.
    for (int c = 1; c <= n; ++c) {
        if (state.overland.ov_depth[c] > 1e-16) {
            state.clock.event_mode = 1;
            break;
        }
    }
}

void read_dike_map(model_state& state) {
    // The low-spot file is read further down, so without a dike map it is not read either, even if
    // it was given.
    if (!state.run.options.dike_map_given) return;
    file_handle dikes = open_dike_input(state.run.options.dike_map);
    if (!dikes) return;
    alloc_1d_int(state.grid.ncells, state.overland.dike_cells);
    announce(state, "reading overland flow dike map from file: %s\n", state.run.options.dike_map.c_str());
    read_cell_map(state, dikes.get(), state.run.options.dike_map, raster_int_cells, nullptr,
                  &state.overland.dike_cells);
    dikes.reset();
    // A dike map that failed to read ends the step here, before the low-spot file is opened.
    if (err_rec.fatal || !state.run.options.lowspot_file_given) return;

    file_handle spots = open_dike_input(state.run.options.lowspot_file);
    if (!spots) return;
    read_lowspot_file(spots.get(), state.run.options.lowspot_file, state.overland.lowspots, state.overland.nlowspots);
}

void read_wetlands(model_state& state) {
    // Without the wetland card wetland_id is not allocated here, so its use depends on the same
    // flag.
    if (!state.run.mt_wetland_properties) return;
    alloc_1d_int(state.grid.ncells, state.overland.wetland_id);
    read_wetland_table(state, state.run.options.mapping_table);
    if (err_rec.fatal) return;
    announce(state, "Simulating wetlands\n");
}

void read_overland_boundary(model_state& state) {
    if (!state.run.options.ov_boundary) return;
    const int n = state.grid.ncells;
    alloc_1d_double(n, state.overland.ov_boundary_value);
    alloc_1d_double(n, state.overland.ov_boundary_value2);
    alloc_1d_int(n, state.overland.ov_boundary_codes);
    // Overland boundaries can come from the mapping table alone; asking for them without that card
    // stops the run.
    if (!state.run.mt_overland_boundary) {
        stop_run(error_code::no_overland_boundary_table);
        return;
    }
    if (state.run.options.mapping_table_given) {
        read_map_table(state, state.run.options.mapping_table, mt_card_overland_boundary,
                       {&state.overland.ov_boundary_value, &state.overland.ov_boundary_value2, nullptr, nullptr,
                        nullptr, nullptr});
        // Leaves before the codes are derived, so values from a failed read are not turned into
        // codes.
        if (err_rec.fatal) return;
    }
    // The first column of the card doubles as the boundary code. The cast drops any fraction, so
    // 3.0 gives 3 and 2.9 gives 2.
    for (int c = 1; c <= n; ++c)
        state.overland.ov_boundary_codes[c] = static_cast<int>(state.overland.ov_boundary_value[c]);
}

void read_interception(model_state& state) {
    if (state.run.options.interception_coeff_given != 1) return;
    // The table comes first and fills both arrays; a map file opened for either one then
    // overwrites it below. Storage can thus come from a file while the coefficient stays as the
    // table gave it.
    if (state.run.options.mapping_table_given && state.run.mt_interception) {
        read_map_table(
            state, state.run.options.mapping_table, mt_card_interception,
            {&state.overland.storage_capacity, &state.overland.interception_coeff, nullptr, nullptr, nullptr, nullptr});
        if (err_rec.fatal) return;
    }
    if (state.overland.storage_capacity_fp) {
        announce(state, "reading interception storage from file: %s\n", state.run.options.storage_capacity.c_str());
        read_open_map(state, state.overland.storage_capacity_fp, state.run.options.storage_capacity,
                      state.overland.storage_capacity);
        if (err_rec.fatal) return;
    } else {
        // Only a progress line: the table was already read above.
        announce(state, "reading interception storage table and map from master table file\n");
    }
    if (state.overland.interception_coeff_fp) {
        announce(state, "reading interception coeff. from file: %s\n", state.run.options.interception_coeff.c_str());
        read_open_map(state, state.overland.interception_coeff_fp, state.run.options.interception_coeff,
                      state.overland.interception_coeff);
    } else {
        announce(state, "reading interception coeff. table and map from the master table file\n");
    }
}

void read_retention(model_state& state) {
    const int n = state.grid.ncells;
    if (state.run.options.reten_depth_given == 1) {
        // A file or the table card supplies the depths, and both go through the same division
        // below.
        read_map_or_table(state, state.overland.reten_depth_fp, state.run.options.reten_depth, "retention storage",
                          state.run.mt_retention, mt_card_retention, state.overland.reten_depth);
        if (err_rec.fatal) return;
        // The input is in units a thousand times smaller than the stored depth, so 2.5 becomes
        // 0.0025. The uniform value below is scaled in the same way.
        for (int c = 1; c <= n; ++c) state.overland.reten_depth[c] /= 1000.0;
    } else if (state.run.options.retention_given == 1) {
        for (int c = 1; c <= n; ++c) state.overland.reten_depth[c] = state.overland.retention / 1000.0;
    } else {
        // With neither a map nor a uniform value the depths are set to zero outright, so no
        // earlier contents remain.
        for (int c = 1; c <= n; ++c) state.overland.reten_depth[c] = 0.0;
    }
}

void read_roughness(model_state& state) {
    const int n = state.grid.ncells;
    // A roughness map takes precedence over the uniform value, which is then neither checked nor
    // used.
    if (state.overland.roughness_given) {
        read_map_or_table(state, state.overland.roughness_fp, state.run.options.roughness, "roughness",
                          state.run.mt_roughness, mt_card_roughness, state.overland.roughness);
        if (err_rec.fatal) return;
        for (int c = 1; c <= n; ++c) {
            // Written as "not above zero" so that a NaN is refused along with zero and negative
            // values; a plain test for <= 0 would let it through. The first such cell ends the
            // check.
            if (!(state.overland.roughness[c] > 0.0)) {
                rt::print("Overland Manning n=0 at grid cell %d.  Program terminating.\n", c);
                stop_run(error_already_printed);
                return;
            }
        }
        return;
    }
    // The same form of test as for the map, made once before the value is copied to the cells.
    if (!(state.run.options.manning_n > 0.0)) {
        rt::print("\nInvalid spatially uniform overland flow Manning n value=%lf\n", state.run.options.manning_n);
        rt::print("ZORVA exiting.\n");
        stop_run(error_already_printed);
        return;
    }
    for (int c = 1; c <= n; ++c) state.overland.roughness[c] = state.run.options.manning_n;
}

}  // namespace zorva
