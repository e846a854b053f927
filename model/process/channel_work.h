// Work storage of the explicit channel router, process-wide: sized on the
// first call of a run (grown when a later run needs more) and kept across the
// runs of a calibration. Used by the router and the lake capture.
#pragma once

#include <vector>

#include "model/core/model_arrays.h"

namespace zorva {

struct model_state;

// Links first..last of one node row, all routed at that node.
struct node_run {
    int first = 0, last = 0;
};

// Section family of a routed link.
enum class section_kind : unsigned char { none, trapezoid, table };

struct channel_work {
    array2d<double> substep_area;  // node areas at the start of the sub-step
    array2d<double> area_iter;     // node areas of the predictor
    array2d<double> qp_iter;       // discharges from the predictor geometry
    array2d<double> qriv_old;      // stream-bed exchange at the start of the sub-step
    array2d<int> status_node;      // 1 where a lake has captured the node
    array2d<int> capture_lake;     // the lake that captured the node
    // Trapezoid constants of every node, from its section's bottom width b and side slope z.
    array2d<double> trap_b;      // b
    array2d<double> trap_4z;     // 4 z
    array2d<double> trap_bb;     // b^2
    array2d<double> trap_wet;    // 2 sqrt(1 + z^2): wetted perimeter per metre of depth
    // Geometry of the nodes at the start of the sub-step, kept for the corrector.
    array2d<double> start_depth, start_yp, start_conv;
    bool start_geometry = false;  // true while the three hold the geometry of substep_area
    // Routed nodes row by row (rebuilt each interval, as lakes take and free nodes):
    // row j holds runs[row_first[j]] .. runs[row_first[j + 1] - 1].
    std::vector<node_run> runs;
    std::vector<int> row_first;
    std::vector<section_kind> kind;  // of each link
    int deepest = 0;                 // deepest routed node
    int rows = 0, cols = 0;
    // Counts since the process started, for the benchmark's rates.
    long long substeps = 0, passes = 0, geometry_calls = 0;
};

channel_work& route_work();

// Sizes the work storage and the run's routing arrays on the run's first
// call; false with the run stopped when storage cannot be had.
bool prepare_route_work(model_state& s);

// Lists the routed nodes row by row for the interval, in the storage sized by prepare_route_work.
void plan_routed_nodes(const model_state& s, channel_work& w);

// Calls f(j, first, last) for every run of routed nodes, rows in order.
template <class F>
void for_routed_runs(const channel_work& w, F&& f) {
    for (int j = 1; j <= w.deepest; ++j)
        for (int r = w.row_first[static_cast<std::size_t>(j)]; r < w.row_first[static_cast<std::size_t>(j) + 1]; ++r)
            f(j, w.runs[static_cast<std::size_t>(r)].first, w.runs[static_cast<std::size_t>(r)].last);
}

inline bool routable_link(int type) { return type != 4 && type != 40 && type != 44; }

}  // namespace zorva
