// Clearing of a soil class record; called by the state's construction.
#include "model/core/soil_type.h"

namespace zorva {

void init_soil_type_rec(soil_type_rec& rec) { rec.value.fill(0.0); }

}  // namespace zorva
