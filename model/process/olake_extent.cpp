// Extent of the overland lakes (see olake_extent.h) and the physics-table
// entry that hands the kernel the run's arrays.
#include "model/process/olake_extent.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/core/process_memory.h"
#include "model/process/overland_flow.h"

namespace zorva {

namespace {

constexpr double no_change = 1e-10;    // m, a smaller stage change is ignored
constexpr double same_level = 0.0001;  // m, cells this close in level move together

// Work arrays kept across calls; they grow when a run has more cells.
struct extent_work {
    std::vector<std::pair<double, int>> cells;  // (key, cell) of the cells that join or leave
    std::vector<char> listed;                   // a cell is already a candidate
    std::vector<double> levels;                 // level of each group
    std::vector<int> reach;                     // cells in the groups up to this one
    void fit(int ncells) {
        const auto n = static_cast<std::size_t>(ncells) + 1;
        if (listed.size() < n) listed.assign(n, 0);
        cells.reserve(n);
        levels.reserve(n);
        reach.reserve(n);
    }
};

void start_new_run(extent_work& w) {
    w.cells.clear();
    w.listed.clear();
    w.levels.clear();
    w.reach.clear();
}

extent_work& work() { return kept<extent_work>(kept_store::lake_extent); }

// Groups the sorted cells by ground elevation: each group holds cells within
// same_level of its first.
void group_levels(extent_work& w, const olake_grid& g) {
    w.levels.clear();
    w.reach.clear();
    for (const auto& entry : w.cells) {
        const int cell = entry.second;
        const double level = g.elevation[cell];
        if (w.levels.empty() || std::fabs(level - w.levels.back()) >= same_level) {
            w.levels.push_back(level);
            w.reach.push_back(w.reach.empty() ? 0 : w.reach.back());
        }
        ++w.reach.back();
    }
}

// A step too small to move a lake boundary: the water is booked and the
// caller moves the stage by it.
void book_only(lake_row& lake, double v, const olake_totals& t) {
    lake.volume += v;
    if (v < 0.0)
        t.outflow -= v;
    else
        t.inflow += v;
}

int joined_cells(const olake_grid& g, const array1d<int>& olake_cell, int l) {
    int joined = 0;
    for (int c = 1; c <= g.ncells; ++c)
        if (olake_cell[c] == l && g.olake_map_id[c] != l) ++joined;
    return joined;
}

bool cell_above(const olake_grid& g, const array1d<int>& olake_cell, int l, double stage) {
    for (int c = 1; c <= g.ncells; ++c)
        if (olake_cell[c] == l && g.elevation[c] > stage) return true;
    return false;
}

// Cells of lake l that the cells which left cut off from the rest: a lake
// is the water its cells share, so a cell no longer joined to the lake's map
// cells (or, once the lake has left them all, to its lowest cell) through
// cells of the lake leaves it, keeping its water, stage - ground, as surface
// water. The stage stays; the lake's volume gives up that water.
void release_cut_off_cells(const olake_grid& g, array1d<double>& ov_depth, array1d<int>& olake_cell, lake_row& lake,
                           int l, const olake_totals& t) {
    extent_work& w = work();
    std::vector<int>& reached = w.reach;
    reached.clear();
    int lowest = 0;
    for (int c = 1; c <= g.ncells; ++c) {
        if (olake_cell[c] != l) continue;
        if (g.olake_map_id[c] == l) {
            w.listed[static_cast<std::size_t>(c)] = 1;
            reached.push_back(c);
        }
        if (lowest == 0 || g.elevation[c] < g.elevation[lowest]) lowest = c;
    }
    if (lowest == 0) return;
    if (reached.empty()) {
        w.listed[static_cast<std::size_t>(lowest)] = 1;
        reached.push_back(lowest);
    }
    for (std::size_t k = 0; k < reached.size(); ++k) {
        const int c = reached[k];
        for (const int nb : {g.cell_up[c], g.cell_right[c], g.cell_down[c], g.cell_left[c]}) {
            if (nb < 1 || olake_cell[nb] != l || w.listed[static_cast<std::size_t>(nb)]) continue;
            w.listed[static_cast<std::size_t>(nb)] = 1;
            reached.push_back(nb);
        }
    }
    const double a = g.gridsize * g.gridsize;
    for (int c = 1; c <= g.ncells; ++c) {
        if (olake_cell[c] != l || w.listed[static_cast<std::size_t>(c)]) continue;
        const double depth = std::max(lake.stage - g.elevation[c], 0.0);
        olake_cell[c] = 0;
        --lake.cell_count;
        ov_depth[c] = depth;
        lake.volume -= depth * a;
        t.outflow += depth * a;
    }
    for (const int c : reached) w.listed[static_cast<std::size_t>(c)] = 0;
    reached.clear();
}

// A falling lake whose new stage lies below some of its cells: its cells
// (those of the map too) are walked from the highest down until the volume
// taken fits; the cells left above the stage leave it dry.
bool fall_with_cells(const olake_grid& g, array1d<double>& ov_depth, array1d<int>& olake_cell, lake_row& lake, int l,
                     double v, const olake_totals& t, olake_drain_stop* drained) {
    extent_work& w = work();
    const double a = g.gridsize * g.gridsize;
    const double s = lake.stage + v / (lake.cell_count * a);
    w.cells.clear();
    for (int c = 1; c <= g.ncells; ++c)
        if (olake_cell[c] == l) w.cells.emplace_back(s - g.elevation[c], c);
    std::sort(w.cells.begin(), w.cells.end());
    group_levels(w, g);
    const int n = lake.cell_count;
    const auto groups = w.levels.size();
    double volume = (lake.stage - w.levels[0]) * n * a;  // water above the highest joined cells
    std::size_t j = 0;
    while (j + 1 < groups) {
        const double slab = (w.levels[j] - w.levels[j + 1]) * (n - w.reach[j]) * a;
        if (volume + slab + v > 0.0) break;
        volume += slab;
        ++j;
    }
    const int left = n - w.reach[j];
    if (volume < 0.0 || left < 1) {
        rt::print("Not enough volume in lake %d to satisfy drainage demand.\n", l);
        rt::print("Program stopped in olake_extent\n");
        if (drained) {
            double held = 0.0;
            for (const auto& entry : w.cells) held += std::max(lake.stage - g.elevation[entry.second], 0.0) * a;
            *drained = {l, lake.stage, 0, -v, held};
        }
        stop_run(error_already_printed);
        return false;
    }
    const double stage = (volume + v) / (left * a) + w.levels[j];
    for (const auto& entry : w.cells) {
        if (g.elevation[entry.second] <= stage) continue;
        olake_cell[entry.second] = 0;
        --lake.cell_count;
    }
    lake.stage = stage;
    lake.volume += v;
    release_cut_off_cells(g, ov_depth, olake_cell, lake, l, t);
    return true;
}

// The lowest neighbour of lake l, in no overland lake, whose ground lies
// below `stage`; 0 when none does.
int lowest_neighbour_below(const olake_grid& g, const array1d<int>& olake_cell, int l, double stage) {
    int lowest = 0;
    for (int c = 1; c <= g.ncells; ++c) {
        if (olake_cell[c] != l) continue;
        for (const int nb : {g.cell_up[c], g.cell_right[c], g.cell_down[c], g.cell_left[c]}) {
            if (nb < 1 || olake_cell[nb] != 0 || !(g.elevation[nb] < stage)) continue;
            if (lowest == 0 || g.elevation[nb] < g.elevation[lowest]) lowest = nb;
        }
    }
    return lowest;
}

bool fall(const olake_grid& g, array1d<double>& ov_depth, array1d<int>& olake_cell, lake_row& lake, int l, double v,
          const olake_totals& t, olake_drain_stop* drained) {
    const double s = lake.stage + v / (lake.cell_count * g.gridsize * g.gridsize);
    t.outflow -= v;
    if (s < lake.init_stage && joined_cells(g, olake_cell, l) == 0) {
        rt::print(
            "Lake %d is being drained below its' original elevation.  This "
            "is not\n",
            l);
        rt::print("allowed.  Re-size your initial lake. Program stopped.\n");
        if (drained) *drained = {l, lake.stage, lowest_neighbour_below(g, olake_cell, l, lake.stage)};
        stop_run(error_already_printed);
        return false;
    }
    if (!cell_above(g, olake_cell, l, s)) {
        lake.stage = s;
        lake.volume += v;
        return true;
    }
    return fall_with_cells(g, ov_depth, olake_cell, lake, l, v, t, drained);
}

// Sides of cell c open to a neighbour in no lake: a channel lake's cell is
// the channel lake's, never taken by an overland lake.
int open_sides(const olake_grid& g, const array1d<int>& olake_cell, int c) {
    const int nb[4] = {g.cell_up[c], g.cell_right[c], g.cell_down[c], g.cell_left[c]};
    int mask = 0;
    for (int k = 0; k < 4; ++k)
        if (nb[k] > 0 && olake_cell[nb[k]] == 0 && !(g.lake_cell && (*g.lake_cell)[nb[k]] > 0)) mask |= 1 << k;
    if (g.dike_cells) mask &= ~(*g.dike_cells)[c];
    return mask;
}

// Neighbours whose water surface lies below stage s, each listed once, sorted
// by that surface.
void gather_candidates(const olake_grid& g, const array1d<double>& ov_depth, const array1d<int>& olake_cell, int l,
                       double s) {
    extent_work& w = work();
    w.cells.clear();
    for (int c = 1; c <= g.ncells; ++c) {
        if (olake_cell[c] != l) continue;
        const int mask = open_sides(g, olake_cell, c);
        const int nb[4] = {g.cell_up[c], g.cell_right[c], g.cell_down[c], g.cell_left[c]};
        for (int k = 0; k < 4; ++k) {
            if (!(mask & (1 << k)) || w.listed[static_cast<std::size_t>(nb[k])]) continue;
            const double surface = g.elevation[nb[k]] + ov_depth[nb[k]];
            if (surface >= s) continue;
            w.listed[static_cast<std::size_t>(nb[k])] = 1;
            w.cells.emplace_back(surface, nb[k]);
        }
    }
    for (const auto& entry : w.cells) w.listed[static_cast<std::size_t>(entry.second)] = 0;
    std::sort(w.cells.begin(), w.cells.end());
}

// Cells whose ground the stage has fallen below hold no lake water (on a slope
// a lake spreading downhill can leave its map cells above it too):
// they leave the lake dry, highest first, and the stage spreads the lake's
// water over the cells left (each leaving cell's share, stage - ground, is
// negative, so the stage falls further and may release the next).
void release_dry_cells(const olake_grid& g, array1d<int>& olake_cell, lake_row& lake, int l) {
    if (!cell_above(g, olake_cell, l, lake.stage)) return;
    extent_work& w = work();
    w.cells.clear();
    for (int c = 1; c <= g.ncells; ++c)
        if (olake_cell[c] == l) w.cells.emplace_back(-g.elevation[c], c);
    std::sort(w.cells.begin(), w.cells.end());
    for (const auto& entry : w.cells) {
        const double ground = -entry.first;
        if (ground <= lake.stage || lake.cell_count < 2) break;
        olake_cell[entry.second] = 0;
        --lake.cell_count;
        lake.stage -= (ground - lake.stage) / lake.cell_count;
    }
}

// A rising lake takes in, lowest first, the neighbours whose water surface
// lies below the stage its water reaches once they share it; each joins with
// its surface water, so the stage is the one its cells' water gives. A
// neighbour below the lake's present stage draws the stage down to fill it,
// and cells left above the lowered stage go dry.
void rise(const olake_grid& g, array1d<double>& ov_depth, array1d<int>& olake_cell, lake_row& lake, int l, double v,
          const olake_totals& t, array1d<double>* snow) {
    extent_work& w = work();
    const double a = g.gridsize * g.gridsize;
    const int n = lake.cell_count;
    gather_candidates(g, ov_depth, olake_cell, l, lake.stage + v / (n * a));
    // With the first `joined` candidates in the lake its n + joined cells
    // share the lake's water, the step's volume and their surface water.
    double level_sum = n * lake.stage + v / a;
    std::size_t joined = 0;
    double stage = level_sum / n;
    while (joined < w.cells.size() && w.cells[joined].first < stage) {
        level_sum += w.cells[joined].first;
        ++joined;
        stage = level_sum / (n + static_cast<double>(joined));
    }
    double absorbed = 0.0, melted = 0.0;
    for (std::size_t k = 0; k < joined; ++k) {
        const int c = w.cells[k].second;
        olake_cell[c] = l;
        ++lake.cell_count;
        absorbed += ov_depth[c] * a;
        ov_depth[c] = 0.0;
        // A snow pack on the cell melts into the lake (no melt reaches lake
        // cells) and raises the stage over all of them.
        if (snow) {
            melted += (*snow)[c] * a;
            (*snow)[c] = 0.0;
        }
    }
    absorbed += melted;
    lake.stage = stage + melted / (lake.cell_count * a);
    lake.volume += v + absorbed;
    t.inflow += v + absorbed;
    release_dry_cells(g, olake_cell, lake, l);
    release_cut_off_cells(g, ov_depth, olake_cell, lake, l, t);
}

}  // namespace

bool olake_extent(const olake_grid& grid, array1d<double>& ov_depth, array1d<int>& olake_cell,
                  std::vector<lake_row>& lakes, int nlakes, const olake_totals& totals, array1d<double>* snow,
                  olake_drain_stop* drained) {
    work().fit(grid.ncells);
    const double a = grid.gridsize * grid.gridsize;
    for (int l = 1; l <= nlakes; ++l) {
        lake_row& lake = lakes[static_cast<std::size_t>(l)];
        const double v = lake.added_volume;
        if (lake.cell_count < 1 || v == 0.0) continue;
        const double dh = v / (lake.cell_count * a);
        // The stage always follows the lake's water: a lake never holds more
        // than it was given, below its first stage too.
        if (std::fabs(dh) < no_change) {
            book_only(lake, v, totals);
            lake.stage += dh;
        } else if (dh < 0.0) {
            if (!fall(grid, ov_depth, olake_cell, lake, l, v, totals, drained)) return false;
        } else {
            rise(grid, ov_depth, olake_cell, lake, l, v, totals, snow);
        }
    }
    return true;
}

namespace {

// The Error line of a lake drained below its first stage: the lake, its
// stage, the neighbour below it and the initial depth map that wets it.
void report_drained_lake(const model_state& s, const olake_drain_stop& d) {
    if (d.asked > 0.0) {
        rt::print("Error: overland lake %d (%s %s) at stage %.3lf m holds %.3lf m3 but its outflow over one overland "
                  "step asks %.3lf m3; the overland routing drew more water from the lake than it holds. Shorten "
                  "TIMESTEP or give the lake a rim above its stage.\n",
                  d.lake, "OVERLAND_LAKE_FILE", s.run.options.overland_lake_file.c_str(), d.stage, d.held, d.asked);
        return;
    }
    rt::print("Error: overland lake %d (%s %s) stands at stage %.3lf m", d.lake, "OVERLAND_LAKE_FILE",
              s.run.options.overland_lake_file.c_str(), d.stage);
    int row = 0, col = 0;
    for (int r = 1; r <= s.grid.rows && row == 0 && d.neighbour > 0; ++r)
        for (int c = 1; c <= s.grid.cols; ++c)
            if (s.grid.cell_number[r][c] == d.neighbour) {
                row = r;
                col = c;
                break;
            }
    if (row > 0)
        rt::print(", above the ground of its neighbour at row %d, column %d (%.3lf m)", row, col,
                  s.grid.elevation[d.neighbour]);
    if (s.run.options.ov_init_depth_given && row > 0)
        rt::print("; the initial surface water of OV_INIT_DEPTH %s on that neighbour draws the lake below its "
                  "original stage. Leave the lake's lower neighbours dry in OV_INIT_DEPTH or lower the lake's "
                  "stage to their ground.\n",
                  s.run.options.ov_init_depth.c_str());
    else
        rt::print(", and its water would fall below its original stage; a lake may not. Lower its stage to the "
                  "ground of its lowest neighbour.\n");
}

}  // namespace

void olake_extent(model_state& s, const olake_extent_args& args) {
    const olake_grid grid{s.grid.ncells,
                          s.grid.gridsize,
                          s.grid.elevation,
                          s.grid.cell_up,
                          s.grid.cell_right,
                          s.grid.cell_down,
                          s.grid.cell_left,
                          s.overland.olake_map_id,
                          s.run.options.dike_map_given ? &s.overland.dike_cells : nullptr,
                          args.lake_cell};
    olake_drain_stop drained;
    if (!olake_extent(grid, s.overland.ov_depth, s.overland.olake_cell, s.overland.overland_lakes,
                      s.overland.noverland_lakes, {s.books.olake_inflow_volume, s.books.olake_outflow_volume},
                      s.et.snow_water_equiv ? &s.et.snow_water_equiv : nullptr, &drained) &&
        drained.lake > 0)
        report_drained_lake(s, drained);
}

}  // namespace zorva
