// The mapping-table blocks of the transport into the records the transport
// set-up takes: the SEDIMENTS and SOIL_EROSION_PROPS blocks with soil erosion
// on, the CONTAMINANT_TRANSPORT block when the project's contaminants come
// from the table. Called by the input sequence between start_transport_setup
// and setup_transport (model/transport/transport_lifecycle.h).
#pragma once

#include "model/transport/transport_tables.h"

namespace zorva {

struct model_state;

// False after a reported failure (the fatal flag set).
bool read_transport_tables(model_state& state, transport_tables& tables);

}  // namespace zorva
