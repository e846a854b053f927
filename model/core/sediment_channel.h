// Channel sediment fields of the transport state, shared by the sediment
// set-up, the channel set-up, the channel sediment transport and the sediment
// outputs: the size-class split, the lateral sediment handed to the channel
// nodes, the new bed elevations, the outlet sediment rates, the per-node rates
// the outputs print, the sediment hydrograph locations, the bed sand and wash
// load of the nodes and the event's channel sediment volumes.
#pragma once

#include <array>
#include <string>

#include "model/core/file_handle.h"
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
    // Per-node sediment rates for the outputs (m3/s), [row][0..nsed_classes]:
    // rows are node keys (link x node_dim + node) or, for the column-0 node
    // totals without non-orthogonal channels, cell numbers.
    array2d<double> qsmax;

    // Channel sediment routing asked for: the input sequence sets it from the
    // erosion cards, the channel set-up switches the routing on with it.
    int chan_sed_request = 0;
    double water_density_gm3 = 998200.0;
    double sed_porosity_value = 0.0;  // SED_POROSITY of the bed sand
    // Sediment hydrograph locations (IN_SED_LOC): the file, and the link and
    // node of each location 1..nsed_locations.
    file_handle sed_hyd_location_fp;
    std::string sed_hyd_location_path;
    int nsed_locations = 0;
    array1d<int> sed_location_link, sed_location_node;
    // Bed sand volume [node][link][class] (class slot 0 the total), and the
    // start sand volume of each erodible break-point link [link][node].
    array3d<double> ch_sand_vol;
    array2d<double> ch_sand_vol0;
    // Wash-load volume [node][link][class] (class slot 0 the total), lateral
    // sediment inflow totals [node][link][class], and the event's channel
    // sediment volumes (m3; sed_into_chan: 0 wash load, 1 sand, 2 silt,
    // 3 clay; sand and wash load that settled in channel-network lakes; the
    // sand and wash load the channels held at the event's start).
    array3d<double> ch_wash_vol, qlat_tot_sed;
    double chan_wash_volume_init = 0.0;
    double chan_sand_volume_init = 0.0, chan_sand_volume_final = 0.0, chan_wash_volume_final = 0.0;
    double outlet_sand_volume = 0.0, outlet_wash_volume = 0.0;
    double lake_sand_volume = 0.0, lake_wash_volume = 0.0;
    std::array<double, 4> sed_into_chan{};
};

}  // namespace zorva
