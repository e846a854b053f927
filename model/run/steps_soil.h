// The arguments the driver hands the soil-water entries: what they read of
// the overland, evapotranspiration, channel and groundwater members, and
// what they write into them. Filled by the infiltration step and by the
// event start step (the Richards catch-up), model/run/steps_soil.cpp.
#pragma once

#include "model/process/infiltration.h"

namespace zorva {

struct model_state;

// The infiltration entries' arguments over dt seconds.
infiltration_args infiltration_args_for(model_state& s, double dt);

}  // namespace zorva
