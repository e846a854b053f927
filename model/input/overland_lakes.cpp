// Overland lakes of the input sequence: the lake map gives each cell its lake,
// the lake file each lake its initial stage, and every lake's volume becomes
// the water above its cells. Called by read_inputs.
#include <algorithm>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/input/announce.h"
#include "model/input/raster.h"
#include "model/input/surface_files.h"
#include "model/input/surface_params.h"

namespace zorva {

namespace {

// False when a lake cell lies above its lake's initial stage (reported).
bool sum_lake_volumes(model_state& state) {
    for (lake_row& lake : state.overland.overland_lakes) {
        lake.volume = 0.0;
        lake.cell_count = 0;
    }
    const double area = state.grid.gridsize * state.grid.gridsize;
    for (int c = 1; c <= state.grid.ncells; ++c) {
        const int k = state.overland.olake_map_id[c];
        if (k <= 0) continue;
        lake_row& lake = state.overland.overland_lakes[static_cast<std::size_t>(k)];
        ++lake.cell_count;
        if (state.grid.elevation[c] > lake.stage) {
            rt::print("There is a lake cell in lake %d that is above the initial lake water surface\n", k);
            rt::print("elevation in that lake, which is specified as %f.  This situation is not\n", lake.stage);
            rt::print("physically realistic.  Check your lake map.  Program terminated.\n");
            stop_run(error_already_printed);
            return false;
        }
        lake.volume += (lake.stage - state.grid.elevation[c]) * area;
    }
    return true;
}

}  // namespace

void read_overland_lakes(model_state& state) {
    if (state.run.options.overland_lake_map_given != 1) return;
    announce(state, "reading overland lake map from file: %s\n", state.run.options.overland_lake_map.c_str());
    read_cell_map(state, state.overland.overland_lake_map_fp.get(), state.run.options.overland_lake_map,
                  raster_int_cells, nullptr, &state.overland.olake_map_id);
    state.overland.overland_lake_map_fp.reset();
    if (err_rec.fatal) return;

    int largest = 0;
    for (int c = 1; c <= state.grid.ncells; ++c) {
        state.overland.olake_cell[c] = state.overland.olake_map_id[c];
        largest = std::max(largest, state.overland.olake_map_id[c]);
    }
    state.overland.noverland_lakes = largest;
    state.overland.overland_lakes.assign(static_cast<std::size_t>(largest) + 1, lake_row{});
    read_lake_file(state.overland.overland_lakes, state.overland.overland_lake_file_fp.get(),
                   state.run.options.overland_lake_file, 1, largest);
    state.overland.overland_lake_file_fp.reset();
    if (err_rec.fatal) return;
    sum_lake_volumes(state);
}

}  // namespace zorva
