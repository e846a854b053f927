// Lifecycle of the run's transport package (state.transport): its set-up from
// the input sequence, the constituent masses at the start of the time loop
// and the close at the end of the run. In between, the time-loop steps reach
// the transport routines through the physics table.
#pragma once

#include "model/transport/constituent_setup.h"
#include "model/transport/transport_tables.h"

namespace zorva {

struct model_state;

// The set-up, in the input sequence's order: start_transport_setup takes
// the sediment cards (erosion mode, switches, output files); the readers then
// put the mapping-table blocks into a transport_tables record
// (read_transport_tables, model/input/transport_tables_read.h); setup_transport
// builds the sediment record and the contaminants from it. Each is false when
// it leaves the fatal flag set.
bool start_transport_setup(model_state& state);
bool setup_transport(model_state& state, transport_tables& tables);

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
