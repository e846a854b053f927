// The overland pump withdrawal (see overland_pumps.h).
#include "model/process/overland_pumps.h"

#include <algorithm>

#include "model/core/elev_series.h"
#include "model/core/process_memory.h"
#include "model/core/time_series.h"

namespace zorva {

// Turns each listed pump's rate into a water depth over its cell and lowers that cell in list
// order, so a second pump on the same cell works from the depth the first one left.
std::list<pump_rec>& ov_pump_list() { return kept<std::list<pump_rec>>(kept_store::ov_pumps); }

void apply_overland_pumps(array1d<double>& depth, double dt, double now, double gridsize) {
    for (pump_rec& p : ov_pump_list()) {
        double& h = depth[p.cell];
        const double rate = p.flow_type == pump_flow_ts
                                ? time_series_value(p.rate_series, now)
                                : elev_series_value(p.rate_curve, h);
        // Capped at the depth held: 0.2 asked of 0.15 takes 0.15.
        const double w = std::min(rate * dt / (gridsize * gridsize), h);
        h -= w;
    }
}

}  // namespace zorva
