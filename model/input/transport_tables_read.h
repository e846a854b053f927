// The mapping-table blocks of the transport into the records the transport
// set-up takes: the SEDIMENTS and SOIL_EROSION_PROPS blocks with soil erosion
// on, the CONTAMINANT_TRANSPORT block when the project's contaminants come
// from the table. Called by the input sequence between the transport set-up's
// phases (model/transport/transport_lifecycle.h).
#pragma once

#include "model/transport/transport_tables.h"

namespace zorva {

struct model_state;

// The size classes of the SEDIMENTS block (with soil erosion on); false after
// a reported failure (the fatal flag set).
bool read_size_class_table(model_state& state, transport_tables& tables);

// The SOIL_EROSION_PROPS block for the classes read (with soil erosion on),
// then the CONTAMINANT_TRANSPORT block; false after a reported failure.
bool read_transport_tables(model_state& state, transport_tables& tables);

}  // namespace zorva
