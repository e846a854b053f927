// Which soil-water method a run uses, from its working switches. Read by the
// card checks, the soil readers, the per-cell allocation and the event report.
#pragma once

#include "model/core/model_state.h"

namespace zorva {

// True when an infiltration method card (GREEN_AMPT, INF_REDIST,
// INF_LAYERED_SOIL or INF_RICHARDS) is in force.
inline bool infiltration_on(const model_state& s) {
    return s.soil.green_ampt_on || s.soil.inf_redist || s.soil.inf_layered_soil || s.soil.inf_richards;
}

}  // namespace zorva
