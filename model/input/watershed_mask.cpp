// The watershed mask and the ground: reads the mask, checks its cell size,
// numbers the cells row by row from the north-west, reads the elevation and
// finds the outlet cell; builds the neighbour arrays and the cell slopes.
// Called by the input sequence, build_connectivity and the run driver.
#include "model/input/watershed_mask.h"

#include <algorithm>
#include <cmath>

#include "common/print_format.h"
#include "model/calibration/partitioning.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/input/announce.h"
#include "model/input/input_sequence.h"
#include "model/input/raster.h"

namespace zorva {

namespace {

// Cell sizes compared in tenths of a metre after adding one millimetre.
bool same_cell_size(double a, double b) {
    // The added millimetre lifts a quotient such as 29.9999 to 30.0009, which truncates to 300
    // tenths like 30.0. Truncation is not a symmetric tolerance: 30.09 also gives 300 and passes
    // against 30.0, while 30.1 gives 301 and is refused.
    return std::trunc((a + 0.001) * 10.0) == std::trunc((b + 0.001) * 10.0);
}

// False (message printed unless super-quiet, 4000 reported) when the header's
// cell size in one direction differs from the project's grid size.
bool check_cell_size(model_state& state, double header_size, bool north_south) {
    if (same_cell_size(state.grid.gridsize, header_size)) return true;
    // Super-quiet drops the text only; the run is stopped either way.
    if (!state.run.options.super_quiet) {
        rt::print("\nThe grid size specified in the project file: %7.4f m differs from\n", state.grid.gridsize);
        if (north_south)
            rt::print("the north-south dimension of the raster grid cells %7.4f m as calculated\n", header_size);
        else
            rt::print("the east-west dimension of the raster grid cells %7.4f m as calculated\n", header_size);
        rt::print("from the WATERSHED_MASK header.  Check your data to make sure they agree.\n");
        rt::print("ZORVA terminating.\n\n");
    }
    stop_run(error_already_printed);
    return false;
}

// Overwrites the mask values in place, so afterwards a non-zero entry is a cell number and 0 still
// means outside. A mask of 0 1 1 over 1 0 1 becomes 0 1 2 over 3 0 4, with ncells 4. An empty grid
// gives ncells 0.
void number_cells(model_state& state) {
    array2d<int>& grid = state.grid.cell_number;
    int next = 0;
    if (!grid.empty()) {
        const auto rows = static_cast<std::ptrdiff_t>(grid.rows());
        const auto cols = static_cast<std::ptrdiff_t>(grid.cols());
        for (std::ptrdiff_t i = 0; i <= rows; ++i)
            for (std::ptrdiff_t j = 0; j <= cols; ++j)
                if (grid[i][j] != 0) grid[i][j] = ++next;
    }
    state.grid.ncells = next;
}

void print_outlet_outside() {
    rt::print("\nThe outlet row and column you specified in the project file are not\n");
    rt::print("inside the watershed mask.  Check the outlet row and column again, and\n");
    rt::print("make sure they are correctly specified in the project file using the\n");
    rt::print("OUTROW and OUTCOL project file cards.  ZORVA terminating.\n\n");
}

}  // namespace

// The order matters: the header's bounds and counts are used once the map is read, the cell sizes
// are checked before the mask is replaced by numbers, and the area and the partitioning need the
// finished numbering.
void read_watershed_mask(model_state& state) {
    announce(state, "reading watershed mask from file: %s\n", state.run.options.watershed_mask.c_str());
    read_grid_map(state, state.grid.watershed_mask_fp.get(), state.run.options.watershed_mask, state.grid.cell_number);
    if (err_rec.fatal) return;

    // Extent over row count: 3000 m across 100 rows gives 30 m cells.
    const double ns_size = (state.grid.grid_north - state.grid.grid_south) / state.grid.map_rows;
    if (!check_cell_size(state, ns_size, true)) return;
    const double ew_size = (state.grid.grid_east - state.grid.grid_west) / state.grid.map_cols;
    if (!check_cell_size(state, ew_size, false)) return;

    number_cells(state);
    announce(state, "number of grid cells in watershed: %d\n", state.grid.ncells);
    state.grid.watershed_area = state.grid.gridsize * state.grid.gridsize * state.grid.ncells;
    setup_partitioning(state.grid.rows, state.grid.cols, state.grid.ncells, state.grid.cell_number);
}

// Must follow read_watershed_mask, because the outlet is looked up in the numbered grid and a 0
// there means outside the mask.
void read_elevation(model_state& state) {
    announce(state, "reading elevation map from file: %s\n", state.run.options.elevation.c_str());
    read_cell_map(state, state.grid.elevation_fp.get(), state.run.options.elevation, raster_reals_first,
                  &state.grid.elevation, nullptr);
    if (err_rec.fatal) return;

    // The outlet position is looked up only inside the map and the grid.
    state.grid.outlet_cell = 0;
    // The smaller of the header's and the project's counts, so an outlet beyond either one is left
    // at 0.
    const int last_row = std::min(state.grid.map_rows, state.grid.rows);
    const int last_col = std::min(state.grid.map_cols, state.grid.cols);
    if (!state.grid.cell_number.empty() && state.grid.outrow >= 1 && state.grid.outrow <= last_row &&
        state.grid.outcol >= 1 && state.grid.outcol <= last_col)
        state.grid.outlet_cell = state.grid.cell_number[state.grid.outrow][state.grid.outcol];

    // With chan_explic set, a missing outlet is accepted and the run goes on with outlet_cell 0.
    if (state.grid.outlet_cell == 0 && !state.channel.chan_explic) {
        print_outlet_outside();
        stop_run(error_already_printed);
        return;
    }
    announce(state, "outlet is in grid cell: %d\n", state.grid.outlet_cell);
}

// Walks the grid in the same row order as number_cells, so the counter k equals the number of the
// cell it stands on, provided no numbered cell lies outside the visited rows and columns. A
// neighbour of 0 means none, either past the edge or outside the mask.
void build_cell_neighbors(const array2d<int>& cell_number, int rows, int cols, array1d<int>& cell_right,
                          array1d<int>& cell_down, array1d<int>& cell_up, array1d<int>& cell_left) {
    if (cell_number.empty()) return;
    // Only the grid's interior is visited, whatever the header said.
    rows = std::min(rows, static_cast<int>(cell_number.rows()) - 1);
    cols = std::min(cols, static_cast<int>(cell_number.cols()) - 1);
    const auto last = [](const array1d<int>& a) { return static_cast<int>(a.extent()) - 1; };
    // The shortest of the four arrays sets the limit; an empty one gives -1, so the walk returns
    // at the first cell without writing.
    const int last_k = std::min({last(cell_right), last(cell_down), last(cell_up), last(cell_left)});
    int k = 0;
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= cols; ++j) {
            if (cell_number[i][j] == 0) continue;
            if (++k > last_k) return;
            cell_right[k] = j == cols ? 0 : cell_number[i][j + 1];
            cell_left[k] = j == 1 ? 0 : cell_number[i][j - 1];
            cell_down[k] = i == rows ? 0 : cell_number[i + 1][j];
            cell_up[k] = i == 1 ? 0 : cell_number[i - 1][j];
        }
    }
}

void compute_cell_slopes(model_state& state) {
    const int n = state.grid.ncells;
    // Slots 0 to n must exist in the five arrays; otherwise the slopes are left as they were.
    if (n <= 0 || state.grid.slope_x.extent() <= static_cast<std::size_t>(n) ||
        state.grid.slope_y.extent() <= static_cast<std::size_t>(n) ||
        state.grid.elevation.extent() <= static_cast<std::size_t>(n) ||
        state.grid.cell_right.extent() <= static_cast<std::size_t>(n) ||
        state.grid.cell_down.extent() <= static_cast<std::size_t>(n))
        return;
    for (int c = 1; c <= n; ++c) {
        const int r = state.grid.cell_right[c];
        // Positive when the ground falls to the right: 101 m beside 100 m on a 30 m grid gives
        // 0.033. A cell with no right neighbour copies the cell numbered just before it, which is
        // its left neighbour if it has one. The loop must therefore run upwards; cell 1 would copy
        // slot 0.
        state.grid.slope_x[c] = r != 0 ? (state.grid.elevation[c] - state.grid.elevation[r]) / state.grid.gridsize
                                       : state.grid.slope_x[c - 1];
    }
    for (int c = 1; c <= n; ++c) {
        const int d = state.grid.cell_down[c];
        if (d == 0) continue;
        state.grid.slope_y[c] = (state.grid.elevation[c] - state.grid.elevation[d]) / state.grid.gridsize;
        // The lowest cell of a column run takes the slope of the cell above it. Its own turn comes
        // later and is skipped, so the value stays. A cell with no neighbour above or below keeps
        // its earlier slope_y.
        if (state.grid.cell_down[d] == 0) state.grid.slope_y[d] = state.grid.slope_y[c];
    }
}

}  // namespace zorva
