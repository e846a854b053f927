// Lifecycle of the run's transport package (state.transport): its set-up from
// the input sequence, the constituent masses at the start of the time loop
// and the close at the end of the run. In between, the time-loop steps reach
// the transport routines through the physics table.
#pragma once

#include "model/transport/constituent_setup.h"

namespace zorva {

struct model_state;

// Sediment set-up, then contaminant set-up, each when switched on; false at
// the first that leaves the fatal flag set.
bool setup_transport(model_state& state);

// Nutrient set-up: the aquatic-environment file, the overland species and their
// initial values, and the species' constituent entries. It needs the initial
// overland depths, so the input sequence calls it after the overland hotstart.
// Acts only with nutrients on; false when a step left the fatal flag set.
bool setup_transport_nutrients(model_state& state);

// Closes the transport files of the run (channel constituent input and
// output, the outlet sediment hydrograph, the sediment maps, the sediment
// hydrograph locations and the nutrient files).
void close_transport(model_state& state);

// Releases the channel and lake constituent arrays, the channel sediment and
// the sediment record (the run's release of its arrays calls it after the
// channel network's).
void release_transport(model_state& state);

}  // namespace zorva
