// Work storage of the explicit channel router, process-wide: sized on the
// first call of a run (grown when a later run needs more) and kept across the
// runs of a calibration. Used by the router and the lake capture.
#pragma once

#include <vector>

#include "model/core/link_kinds.h"
#include "model/core/model_arrays.h"
#include "model/process/channel_kernels.h"

namespace zorva {

struct model_state;
struct channel_view;
struct channel_neighbours;

// Section family of a routed link.
enum class section_kind : unsigned char { none, trapezoid, table };

// Links first..last of one node row, all routed at that node; `trapezoid`
// when every one of them is a trapezoid link.
struct node_run {
    int first = 0, last = 0;
    bool trapezoid = false;
};

// Nodes a geometry sweep works on at a time, so its work rows stay in the first-level cache.
constexpr int section_block = 256;

struct channel_work {
    array2d<double> substep_area;  // node areas at the start of the sub-step
    array2d<double> area_iter;     // node areas of the predictor
    array2d<double> qp_iter;       // discharges from the predictor geometry
    array2d<double> qriv_old;      // stream-bed exchange at the start of the sub-step
    array2d<double> qp_start;      // discharges at the start of the sub-step, for a rejected one
    array2d<int> status_node;      // 1 where a lake has captured the node
    array2d<int> capture_lake;     // the lake that captured the node
    // Trapezoid constants of every node, from its section's bottom width b and side slope z.
    array2d<double> trap_b;      // b
    array2d<double> trap_4z;     // 4 z
    array2d<double> trap_bb;     // b^2
    array2d<double> trap_wet;    // 2 sqrt(1 + z^2): wetted perimeter per metre of depth
    // Geometry of the nodes at the start of the sub-step, kept for the corrector
    // (the conveyance only of break-point nodes: a trapezoid's follows from area and depth).
    array2d<double> start_depth, start_yp, start_conv;
    bool start_geometry = false;  // true while the three hold the geometry of substep_area
    // True while the trapezoid conveyances of the routed nodes lag their areas:
    // the sweep after an accepted sub-step works out depths only, as nothing
    // reads a conveyance before the next predictor sweep replaces it.
    bool conveyance_due = false;
    // Largest depth / dx^2 of the areas of the last accepted sub-step, and
    // whether one of them was not a number (the Courant test then reports it).
    double courant_ratio = 0.0;
    bool courant_bad = false;
    std::vector<double> link_deepest;               // per link, for the Courant figures
    std::vector<double> block_depth, block_radius;  // section_block nodes of a sweep
    // Routed nodes row by row (rebuilt each interval, as lakes take and free nodes):
    // row j holds runs[row_first[j]] .. runs[row_first[j + 1] - 1].
    std::vector<node_run> runs;
    std::vector<int> row_first;
    std::vector<section_kind> kind;  // of each link
    std::vector<int> structure_links;  // with nodes, for the discharge average
    int deepest = 0;                 // deepest routed node
    channel_substep_volumes volumes;  // of the sub-step being booked
    int rows = 0, cols = 0;
    // Counts since the process started, for the benchmark's rates.
    // Geometry sweeps: full ones, depth-only ones after an accepted sub-step,
    // and the conveyances worked out afterwards.
    long long substeps = 0, passes = 0, full_sweeps = 0, depth_sweeps = 0, conveyance_sweeps = 0;
};

channel_work& route_work();

// Readies the kept storage for a new run: allocations stay, contents, flags
// and counts start afresh.
void start_new_run(channel_work& w);

// Sizes the work storage and the run's routing arrays on the run's first
// call; false with the run stopped when storage cannot be had. Called by the
// entry adapter before it fills the view; `others` tells whether the channel
// constituents are on.
bool prepare_route_work(model_state& s, const channel_neighbours& others);

// Lists the routed nodes row by row for the interval, in the storage sized by prepare_route_work.
void plan_routed_nodes(const channel_view& s, channel_work& w);

// Calls f(j, first, last) for every run of routed nodes, rows in order.
template <class F>
void for_routed_runs(const channel_work& w, F&& f) {
    for (int j = 1; j <= w.deepest; ++j)
        for (int r = w.row_first[static_cast<std::size_t>(j)]; r < w.row_first[static_cast<std::size_t>(j) + 1]; ++r)
            f(j, w.runs[static_cast<std::size_t>(r)].first, w.runs[static_cast<std::size_t>(r)].last);
}

// The row table of a work array, as the kernels take their node arrays.
inline double* const* rows(array2d<double>& a) { return a.rows_table(); }


}  // namespace zorva
