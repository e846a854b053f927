// Between the events of a long-term run with a channel lake above its outlet
// the channel clock runs on a shorter interval; that interval must be a whole
// number of time steps, or the channels sleep (their outlet discharge frozen)
// until the next storm while the hydrograph rows keep repeating it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/test_support.h"

namespace {

const std::filesystem::path fixtures = std::filesystem::path(TESTS_DIR) / "model/fixtures/dry_channel_clock";

double last_number_after(const std::string& text, const std::string& label) {
    const auto at = text.rfind(label);
    if (at == std::string::npos) return -1.0;
    return std::strtod(text.c_str() + at + label.size(), nullptr);
}

// A rating-curve lake, 30 s steps and a 600 s groundwater step: an hour of
// dry weather before the first storm. Each long-term row stands for one
// 30 s step; the rows add up to the run's discharge.
TEST(DryChannelClock, OutletRowsIntegrateToTheRunsDischarge) {
    testing_support::TempDir dir;
    for (const auto& f : std::filesystem::directory_iterator(fixtures))
        std::filesystem::copy_file(f.path(), dir.path() / f.path().filename());
    const auto run = testing_support::run_program(ZORVA_BIN, "run.prj", dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const double total = last_number_after(dir.read("run.sum"), "Total amount of discharge=");
    ASSERT_GT(total, 100.0);
    std::istringstream rows(dir.read("run.otl"));
    double t = 0.0, q = 0.0, volume = 0.0;
    int n = 0;
    while (rows >> t >> q) {
        volume += q * 30.0;
        ++n;
    }
    EXPECT_GT(n, 3000);
    // Rows sample the discharge at the end of each channel step; printed to four decimals.
    EXPECT_NEAR(volume, total, 0.01 * total + 0.00005 * 30.0 * n);
}

}  // namespace
