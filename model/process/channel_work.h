// Work storage of the explicit channel router, process-wide: sized on the
// first call of a run (grown when a later run needs more) and kept across the
// runs of a calibration. Used by the router and the lake capture.
#pragma once

#include "model/core/model_arrays.h"

namespace zorva {

struct model_state;

struct channel_work {
    array2d<double> substep_area;  // node areas at the start of the sub-step
    array2d<double> area_iter;     // node areas of the predictor
    array2d<double> qp_iter;       // discharges from the predictor geometry
    array2d<double> qriv_old;      // stream-bed exchange at the start of the sub-step
    array2d<int> status_node;      // 1 where a lake has captured the node
    array2d<int> capture_lake;     // the lake that captured the node
    int rows = 0, cols = 0;
    // Counts since the process started, for the benchmark's rates.
    long long substeps = 0, passes = 0, geometry_calls = 0;
};

channel_work& route_work();

// Sizes the work storage and the run's routing arrays on the run's first
// call; false with the run stopped when storage cannot be had.
bool prepare_route_work(model_state& s);

inline bool routable_link(int type) { return type != 4 && type != 40 && type != 44; }

}  // namespace zorva
