// Run totals of the channel sediment by size class, so the channel sand and
// wash load close per class over a run: what the nodes took in laterally,
// what left at the outlet, the wash load that went into the bed sand, what
// settled in the channel-network lakes, and the unclassified bed sand that
// left at the outlet or settled in a lake. Volumes in m3, classes
// 1..nsed_classes; the step_* rows are the work tally of one channel step.
#pragma once

#include "model/core/model_arrays.h"

namespace zorva {

struct transport_chan_sed_books {
    array1d<double> chan_sed_in_run, chan_sed_out_run, chan_sed_to_bed_run, chan_sed_to_lake_run;
    double chan_sand_unclassified_out_run = 0.0, chan_sand_unclassified_to_lake_run = 0.0;
    // Wash load that settled into the bed sand of dry nodes over the event (m3).
    double chan_wash_to_bed_event = 0.0;
    array1d<double> chan_sed_step_in, chan_sed_step_out, chan_sed_step_to_bed, chan_sed_step_to_lake;
};

}  // namespace zorva
