// The simulated results of one calibration run: event peaks and volumes at the
// outlet and at each hydrograph location, filled by the end of each event and
// read by the calibration objective after the run.
#pragma once

#include <limits>
#include <vector>

namespace zorva {

struct model_state;

// What a result slot holds until the end of its event stores a value there:
// a slot the run never reached is told apart from any simulated value.
inline constexpr double calib_slot_unset = std::numeric_limits<double>::quiet_NaN();

struct calib_results {
    int event_count = 0;  // events of the run, at least 1 (a uniform-rain run is one event)
    int slot_count = 0;   // result slots per event: hydrograph locations + 1
    // Slot (e - 1) * slot_count + 1 is the outlet of event e, + j location j.
    std::vector<double> sim_peak;
    std::vector<double> sim_volume;
    // Entry j: the running peak and volume at location j during the event.
    std::vector<double> running_peak;
    std::vector<double> running_volume;
};

// Creates (or re-sizes the caller's) results record of a calibration run; does
// nothing when optimisation is off. The running arrays start at zero, every
// result slot at calib_slot_unset.
void alloc_calib_results(model_state& state);

}  // namespace zorva
