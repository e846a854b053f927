// Transport set-up routines whose full bodies come with the sediment work:
// each refuses the project that needs it.
#include "model/core/model_state.h"
#include "model/core/unbuilt.h"
#include "model/transport/transport_setup.h"

namespace zorva {

void setup_sediments(model_state&) { refuse_unbuilt("SOIL_EROSION", "soil erosion and sediment transport"); }

}  // namespace zorva
