// The simulated results of one calibration run: event peaks and volumes at the
// outlet and at each hydrograph location, filled by the end of each event and
// read by the calibration objective after the run.
#pragma once

#include <vector>

namespace zorva {

struct model_state;

struct calib_results {
    int nevents = 0;
    int stride = 0;  // hydrograph locations + 1
    // Slot (e - 1) * stride + 1 is the outlet of event e, + i location i.
    std::vector<double> peaks;
    std::vector<double> volumes;
    // Entry i: the running peak and volume at location i during the event.
    std::vector<double> running_peak;
    std::vector<double> running_volume;
};

// Creates (or re-sizes the caller's) results record of a calibration run; does
// nothing when optimisation is off. Every slot starts at zero.
void alloc_calib_results(model_state& state);

}  // namespace zorva
