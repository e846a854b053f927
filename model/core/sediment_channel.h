// Sediment fields of the run state shared by the sediment set-up, the channel
// sediment transport and the sediment outputs: the size-class split, the
// lateral sediment handed to the channel nodes, the new bed elevations, the
// outlet sediment rates and the per-node rates the outputs print.
#pragma once

#include <string>

#include "model/core/model_arrays.h"

namespace zorva {

struct transport_chan_sediment {
    int nsand_classes = 0;          // classes at or above sand_threshold
    int nwash_classes = 0;          // classes below it (silt and clay)
    double sand_threshold = 0.0;    // mm (SAND_SIZE)
    int in_sed_loc_on = 0;          // sediment hydrograph locations asked for (IN_SED_LOC)
    std::string out_sed_loc_path;   // OUT_SED_LOC
    int sed_exhausted_step = 0;     // last step on which a cell gave all its sediment
    // Sediment volume delivered laterally to each node in this channel step,
    // [node][link][class 1..nsed_classes] (m3).
    array3d<double> qlat_sed;
    array2d<double> new_bel;            // bed elevation after the channel step [node][link]
    array1d<double> outlet_sand_rate;   // m3/s by sand class 1..nsand; nsand + 1 unclassified sand
    array1d<double> outlet_wash_rate;   // m3/s by wash class 1..nwash; 0 their sum
    array1d<double> chan_sed_inflow;    // 0..nsed_classes
    // Per-node sediment rates for the outputs (m3/s), [row][0..nsed_classes]:
    // rows are node keys (link x node_dim + node) or, for the column-0 node
    // totals without non-orthogonal channels, cell numbers.
    array2d<double> qsmax;
};

}  // namespace zorva
