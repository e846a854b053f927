// Sizing of the calibration-results record; called by the run driver during
// start-up, after the initial channel depths are set.
#include "model/core/calib_results.h"

#include "model/core/model_state.h"

namespace zorva {

void alloc_calib_results(model_state& state) {
    if (!state.optimize) return;
    if (!state.run_results) {
        state.owned_run_results = std::make_unique<calib_results>();
        state.run_results = state.owned_run_results.get();
    }
    calib_results& r = *state.run_results;
    r.nevents = state.nevents;
    r.stride = state.nhyd_locations + 1;
    const auto stride = static_cast<std::size_t>(r.stride);
    const auto slots = static_cast<std::size_t>(r.nevents > 0 ? r.nevents : 0) * stride + 1;
    r.running_peak.assign(stride + 1, 0.0);
    r.running_volume.assign(stride + 1, 0.0);
    r.peaks.assign(slots, 0.0);
    r.volumes.assign(slots, 0.0);
}

}  // namespace zorva
