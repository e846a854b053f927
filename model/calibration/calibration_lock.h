// The lock that keeps two calibrations out of one folder: both would write
// the same run log, trial logs and best.out. Taken by the program entry for
// the "-c" and "-m" modes and held until the calibration ends.
#pragma once

#include <string>

namespace zorva {

// Name of the lock file in the working folder.
inline constexpr const char* calibration_lock_file = "zorva_calibration.lock";

class calibration_lock {
public:
    // Takes the folder's lock for the calibration described by `what` (its
    // command line). A lock whose process has ended is stale and taken over.
    explicit calibration_lock(const std::string& what);
    ~calibration_lock();
    calibration_lock(const calibration_lock&) = delete;
    calibration_lock& operator=(const calibration_lock&) = delete;

    // False after a message naming the calibration that holds the lock, or
    // the lock file that cannot be written.
    bool held() const { return held_; }

private:
    bool held_ = false;
};

}  // namespace zorva
