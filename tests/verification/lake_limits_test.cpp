// Whole runs of zorva on small projects whose lakes and surface water reach
// the limits of what they hold: a channel-network lake whose rim cells lie
// below its level (a storm event, and a long-term run with two storms), a
// long-term Richards run whose initial surface water meets a channel network,
// and an overland lake above the ground of neighbours an initial depth wets.
// The runs end, every water block closes from its printed terms (the judge of
// the combination matrix), or the run stops naming the lake and its cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "combination/balance_judge.h"
#include "combination/combination_projects.h"
#include "support/test_support.h"

namespace {

using namespace combination;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;

// Runs case.prj of the fixture project `name` in a scratch copy.
RunResult run_fixture(const TempDir& dir, const std::string& name) {
    std::filesystem::copy(std::filesystem::path(TESTS_DIR) / "verification" / "fixtures" / name, dir.path(),
                          std::filesystem::copy_options::recursive);
    return run_program(ZORVA_BIN, "case.prj", dir.path());
}

values project(int weather_value, int infiltration_value) {
    values v{};
    v[weather] = weather_value;
    v[infiltration] = infiltration_value;
    v[channels] = lake_network;
    return v;
}

// The number after `label` on its first line in `text`; NaN when absent.
double value_after(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    if (at == std::string::npos) return std::nan("");
    return std::stod(text.substr(at + label.size()));
}

// Smallest lake volume (third column) of a lake output file.
double least_lake_volume(const std::string& text) {
    std::istringstream lines(text);
    double least = 1e300;
    double hours = 0.0, stage = 0.0, volume = 0.0;
    while (lines >> hours >> stage >> volume) least = std::min(least, volume);
    return least;
}

// The lake's outlet and the overland faces to the rim cells below its level
// drain it; it gives no more than it holds, its level follows, and the event
// and run blocks close, the lake's own error too.
TEST(LakeLimits, LakeOverALowRimNeverDrainsBelowEmpty) {
    TempDir dir;
    const RunResult r = run_fixture(dir, "lake_over_low_rim");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const std::string sum = dir.read("case.sum");
    EXPECT_EQ(balance_faults(sum, project(uniform_rain, no_infiltration)), "") << sum;
    EXPECT_GE(value_after(sum, "volume remaining in lakes"), 0.0) << sum;
    EXPECT_GE(value_after(sum, "Final volume in perennial lakes"), 0.0) << sum;
    EXPECT_NEAR(value_after(sum, "Perennial lake mass bal error m^3="), 0.0, 0.05) << sum;
    const double least = least_lake_volume(dir.read("lake.out"));
    EXPECT_GE(least, -1e-6);
    EXPECT_LT(least, 1.0);  // the rim drains it (nearly) empty
}

// The same lake through two storms of a long-term run: the overland routing
// holds and the run reaches its end with every block closed.
TEST(LakeLimits, LongTermLakeOverALowRimRunsThroughBothStorms) {
    TempDir dir;
    const RunResult r = run_fixture(dir, "long_term_lake_low_rim");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("simulation ended normally"), std::string::npos) << r.out;
    const std::string sum = dir.read("case.sum");
    EXPECT_EQ(balance_faults(sum, project(long_term_deardorff, redistribution)), "") << sum;
    EXPECT_GE(value_after(sum, "Final volume in perennial lakes"), 0.0) << sum;
    EXPECT_NEAR(value_after(sum, "Perennial lake mass bal error m^3="), 0.0, 0.05) << sum;
}

// Initial surface water is routed from the start of a long-term run, so the
// channels take it from the stream cells as it arrives: the first storm step
// finds no pond to pour into them, the channel sub-step holds, and the first
// event (snow) has no outlet peak.
TEST(LakeLimits, LongTermInitialDepthReachesTheChannelsBeforeTheFirstStorm) {
    TempDir dir;
    const RunResult r = run_fixture(dir, "long_term_initial_depth_channels");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out.find("getting really small"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("simulation ended normally"), std::string::npos) << r.out;
    const std::string sum = dir.read("case.sum");
    values v = project(long_term_deardorff, richards);
    v[channels] = one_link;
    EXPECT_EQ(balance_faults(sum, v), "") << sum;
    EXPECT_LT(value_after(sum, "Event peak discharge (cubic meters per second):"), 0.1) << sum;
}

// An overland lake whose stage stands above two neighbours' ground may not
// fall below it; once the initial depth wets them the run stops, naming the
// lake, its stage, the lowest neighbour below it and the initial depth card.
TEST(LakeLimits, OverlandLakeAboveWetNeighboursStopsNamingThem) {
    TempDir dir;
    const RunResult r = run_fixture(dir, "overland_lake_wet_neighbours");
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.out.find("Lake 1 is being drained below its' original elevation.  This is not\n"
                         "allowed.  Re-size your initial lake. Program stopped.\n"),
              std::string::npos)
        << r.out;
    const auto error = r.out.find("Error: overland lake 1 (OVERLAND_LAKE_FILE olake.txt) stands at stage 237.870 m, "
                                  "above the ground of its neighbour at row 8, column 2 (237.300 m); the initial "
                                  "surface water of OV_INIT_DEPTH init.asc");
    EXPECT_NE(error, std::string::npos) << r.out;
}

// A long-term lake rises over flat stream cells: it takes their surface
// water and, in the same channel step, the nodes in them together with the
// lateral inflow those cells had just given; later it falls and releases
// them. Each move goes through the books: the run passes the check at every
// step and the lake's own balance closes.
TEST(LakeLimits, LakeTakingWetCellsAndTheirNodesMovesTheirWaterThroughTheBooks) {
    TempDir dir;
    const RunResult r = run_fixture(dir, "long_term_lake_takes_cells");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("is taking cell"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("node taken"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Balance checked at every step"), std::string::npos) << r.out;
    const std::string sum = dir.read("run.sum");
    EXPECT_NEAR(value_after(sum, "Perennial lake mass bal error m^3="), 0.0, 0.05) << sum;
    EXPECT_NEAR(value_after(sum, "Overall mass balance error ="), 0.0, 0.01) << sum;
}

// A channel lake 0.65 m above the ground of the stream cell beside it, under
// the one-pass ADE overland router: the face to that cell would take more in
// the first step than the lake holds. The lake gives what it holds, no more;
// the run ends with every step checked and its balances closed.
TEST(LakeLimits, AdeLakeAboveALowNeighbourGivesNoMoreThanItHolds) {
    TempDir dir;
    const RunResult r = run_fixture(dir, "ade_lake_over_low_rim");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("Balance checked at every step"), std::string::npos) << r.out;
    const std::string sum = dir.read("run.sum");
    EXPECT_GE(value_after(sum, "Final volume in perennial lakes"), 0.0) << sum;
    EXPECT_NEAR(value_after(sum, "Perennial lake mass bal error m^3="), 0.0, 0.05) << sum;
    EXPECT_NEAR(value_after(sum, "Overall mass balance error ="), 0.0, 0.01) << sum;
}

}  // namespace
