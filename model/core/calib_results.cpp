// Sizing of the calibration-results record; called by the run driver during
// start-up, after the initial channel depths are set.
#include "model/core/calib_results.h"

#include <algorithm>

#include "model/core/model_state.h"

namespace zorva {

void alloc_calib_results(model_state& state) {
    if (!state.run.optimize) return;
    if (!state.run.run_results) {
        state.run.owned_run_results = std::make_unique<calib_results>();
        state.run.run_results = state.run.owned_run_results.get();
    }
    calib_results& r = *state.run.run_results;
    // A uniform-rain run counts no events but ends one: it has the slots of event 1.
    r.event_count = std::max(state.precip.nevents, 1);
    r.slot_count = state.channel.nhyd_locations + 1;
    const auto per_event = static_cast<std::size_t>(r.slot_count);
    const auto slots = static_cast<std::size_t>(r.event_count) * per_event + 1;
    r.running_peak.assign(per_event + 1, 0.0);
    r.running_volume.assign(per_event + 1, 0.0);
    r.sim_peak.assign(slots, calib_slot_unset);
    r.sim_volume.assign(slots, calib_slot_unset);
}

}  // namespace zorva
