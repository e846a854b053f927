// Shared by the SCE-UA tests: a scratch folder made the working folder (the
// search writes its logs there) and a control set up directly for a direct
// objective.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "model/calibration/sce_control.h"
#include "support/test_support.h"

namespace sce_testing {

// The working folder moves into a scratch folder for the life of the object.
class InScratchFolder {
public:
    InScratchFolder() : old_(std::filesystem::current_path()) { std::filesystem::current_path(dir_.path()); }
    ~InScratchFolder() { std::filesystem::current_path(old_); }
    InScratchFolder(const InScratchFolder&) = delete;
    InScratchFolder& operator=(const InScratchFolder&) = delete;
    const testing_support::TempDir& dir() const { return dir_; }

private:
    testing_support::TempDir dir_;
    std::filesystem::path old_;
};

// A control for n parameters within [lower, upper] (every parameter alike)
// with the default complex counts, ready for a direct objective once checked.
inline zorva::sce_control make_control(int n, double lower, double upper) {
    zorva::sce_control c;
    c.nparams = n;
    c.max_trials = 10000;
    c.kstop = 5;
    c.change_tol = 1e-4;
    c.ngs = 4;
    c.random_seed = 1969;
    c.defaults_flag = 1;
    const auto size = static_cast<std::size_t>(n) + 1;
    c.start_point.assign(size, lower);
    c.lower_bound.assign(size, lower);
    c.upper_bound.assign(size, upper);
    c.best_point.assign(size, 0.0);
    c.spread_max.assign(size, 0.0);
    c.spread_min.assign(size, 0.0);
    c.spread_mean.assign(size, 0.0);
    return c;
}

inline int count_lines(const std::string& text) {
    int lines = 0;
    for (char ch : text) lines += ch == '\n' ? 1 : 0;
    return lines;
}

}  // namespace sce_testing
