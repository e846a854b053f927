// Long-term runs with soil erosion on a small plane with two storms: each
// event starts with the sediment the last one left (suspended, deposited and
// in the channels), the sediment that leaves between the storms is booked in
// the next event, every block closes on its printed terms and none prints a
// negative amount held.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "erosion_summary.h"
#include "support/test_support.h"

namespace {

using testing_support::run_program;
using testing_support::TempDir;
using verification_testing::number_rows;
using verification_testing::values_after;

constexpr double row_seconds = 300.0;  // HYD_FREQ 5

// Copies the fixture into `dir`, replaces card `from` of its project by `to`
// and runs it; returns the summary.
std::string run_plane(const TempDir& dir, const std::string& from, const std::string& to) {
    std::filesystem::copy(std::filesystem::path(TESTS_DIR) / "verification" / "fixtures" / "long_term_sediment",
                          dir.path(), std::filesystem::copy_options::recursive);
    std::string prj = dir.read("case.prj");
    if (!from.empty()) prj.replace(prj.find(from), from.size(), to);
    dir.write("case.prj", prj);
    const auto result = run_program(ZORVA_BIN, "case.prj", dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.out;
    return dir.read("plane.sum");
}

// Volume the outlet sediment hydrograph carries (rates every 5 minutes, one
// column, or with channels one for each of its three columns).
double hydrograph_volume(const std::string& text) {
    double v = 0.0;
    for (const auto& row : number_rows(text))
        for (std::size_t c = 1; c < row.size(); ++c) v += row[c] * row_seconds;
    return v;
}

double sum(const std::vector<double>& v) {
    double t = 0.0;
    for (const double x : v) t += x;
    return t;
}

// Every class block of every event closes: what was held at the start plus
// what eroded is what is held at the end plus what left; nothing held is
// negative (the suspended sum of mode 2, a book of the settling, may print
// -0.00), and each event starts with what the one before ended with.
void expect_class_blocks_carry(const std::string& text, int nclasses, double tolerance, double floor = 0.0) {
    const auto init_susp = values_after(text, "Initial in Suspension");
    const auto init_dep = values_after(text, "Initial Deposition");
    const auto erosion = values_after(text, "Erosion     ");
    const auto susp = values_after(text, "Total in Suspension");
    const auto dep = values_after(text, "Deposition     ");
    const auto loss = values_after(text, "Loss to stream");
    const auto exiting = values_after(text, "Exiting watershed");
    const std::size_t blocks = erosion.size();
    ASSERT_EQ(blocks, static_cast<std::size_t>(2 * nclasses));
    ASSERT_EQ(init_susp.size(), blocks);
    ASSERT_EQ(init_dep.size(), blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        SCOPED_TRACE("class block " + std::to_string(b + 1));
        EXPECT_NEAR(init_susp[b] + init_dep[b] + erosion[b], susp[b] + dep[b] + loss[b] + exiting[b], tolerance);
        for (const double held : {init_susp[b], susp[b]}) EXPECT_GE(held, floor);
        for (const double held : {init_dep[b], dep[b]}) EXPECT_GE(held, 0.0);
        if (b >= static_cast<std::size_t>(nclasses)) {
            EXPECT_DOUBLE_EQ(init_susp[b], susp[b - nclasses]);
            EXPECT_DOUBLE_EQ(init_dep[b], dep[b - nclasses]);
        }
    }
}

TEST(LongTermSediment, OverlandEventsCarryAndBookWhatLeavesBetweenStorms) {
    TempDir dir;
    const std::string text = run_plane(dir, "", "");
    expect_class_blocks_carry(text, 3, 0.025);
    // The sediment that left between the storms is in the second event: the
    // blocks together give what the outlet hydrograph carried.
    const double out = sum(values_after(text, "Exiting watershed"));
    EXPECT_GT(out, 0.5);
    EXPECT_NEAR(out, hydrograph_volume(dir.read("sed.otl")), 0.03 * out);
}

TEST(LongTermSediment, ClassesCarriedAsConstituentsHoldNoNegativeAmounts) {
    TempDir dir;
    const std::string text = run_plane(dir, "SOIL_EROSION 2\n", "SOIL_EROSION 12\n");
    expect_class_blocks_carry(text, 3, 0.035, -0.005);
    for (const double v : values_after(text, "Current in Suspension")) EXPECT_GE(v, 0.0);
}

TEST(LongTermSediment, ChannelEventsStartFromTheSedimentTheLastOneLeft) {
    TempDir dir;
    const std::string text = run_plane(dir, "EVENT_MIN_Q 0.3\n",
                                       "EVENT_MIN_Q 0.3\nCHANNEL_INPUT plane.cif\nSTREAM_CELL plane.gst\n"
                                       "CHAN_EXPLIC\nNON_ORTHO_CHANNELS\n");
    const auto sand_init = values_after(text, "Initial quantity of sand in channels:");
    const auto sand_final = values_after(text, "Final volume of sand in channels:");
    const auto wash_init = values_after(text, "Initial wash-load in channels:");
    const auto wash_final = values_after(text, "Total wash-load remaining in suspension:");
    ASSERT_EQ(sand_init.size(), 2u);
    ASSERT_EQ(wash_init.size(), 2u);
    ASSERT_EQ(sand_final.size(), 2u);
    ASSERT_EQ(wash_final.size(), 2u);
    EXPECT_DOUBLE_EQ(sand_init[1], sand_final[0]);
    EXPECT_DOUBLE_EQ(wash_init[1], wash_final[0]);
    const double out = sum(values_after(text, "Total sand runoff at watershed outlet:")) +
                       sum(values_after(text, "Total wash-load runoff at watershed outlet:"));
    EXPECT_GT(out, 10.0);
    EXPECT_NEAR(out, hydrograph_volume(dir.read("sed.otl")), 0.03 * out);
    for (const double e : values_after(text, "Overall channel sediment mass cons. error:")) EXPECT_NEAR(e, 0.0, 0.5);
}

}  // namespace
