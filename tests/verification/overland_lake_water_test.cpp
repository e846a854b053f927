// Whole runs of zorva over a grid with an overland lake of two cells: with an
// initial depth over the whole grid, beside a channel network with a lake, and
// under snow in a long-term run. Every event's water block and the run's close
// when their printed terms are summed (the judge of the combination matrix),
// and the run's block prints the lakes' initial volume. Also a channel-network
// lake alone under an initial depth.
#include <gtest/gtest.h>

#include <string>

#include "combination/balance_judge.h"
#include "combination/combination_projects.h"
#include "support/test_support.h"

namespace {

using namespace combination;
using testing_support::run_program;
using testing_support::TempDir;

struct lake_case {
    const char* name;
    values v;
};

values with(std::initializer_list<std::pair<factor, int>> set) {
    values v{};
    v[overland_lakes] = 1;
    for (const auto& [f, x] : set) v[f] = x;
    return v;
}

void PrintTo(const lake_case& c, std::ostream* os) { *os << c.name; }

class OverlandLakeWater : public ::testing::TestWithParam<lake_case> {};

// Runs the matrix project of v and judges its water blocks; the summary written.
std::string run_and_judge(const values& v) {
    TempDir dir;
    write_project(dir.path(), v);
    const auto result = run_program(ZORVA_BIN, "run.prj", dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.out;
    const std::string summary = dir.exists("run.sum") ? dir.read("run.sum") : "";
    EXPECT_EQ(balance_faults(summary, v), "") << summary;
    return summary;
}

TEST_P(OverlandLakeWater, EveryWaterBlockClosesFromItsPrintedTerms) {
    const std::string summary = run_and_judge(GetParam().v);
    EXPECT_NE(summary.find("Initial volume in overland lakes:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlandLakeWater,
    ::testing::Values(lake_case{"InitialDepth", with({{overland, 0}, {weather, gage_rain}, {initial, 1}})},
                      lake_case{"ChannelLakeAdePc", with({{overland, 2}, {channels, lake_network}})},
                      lake_case{"ChannelLakeExplicit", with({{overland, 0}, {channels, lake_network}})},
                      lake_case{"LongTermSnow", with({{overland, 1}, {infiltration, redistribution},
                                                      {weather, long_term_penman}, {snow, 1}})}),
    [](const ::testing::TestParamInfo<lake_case>& p) { return std::string(p.param.name); });

// A channel-network lake's water is its volume below the starting level: an
// initial depth over the grid adds nothing on the lake's cells, in the event's
// starting water as in the run's.
TEST(ChannelLakeWater, InitialDepthOverTheLakeClosesEveryWaterBlock) {
    values v{};
    v[initial] = 1;
    v[channels] = lake_network;
    v[infiltration] = layered_soil;
    v[weather] = gage_rain;
    v[interception] = 1;
    v[chan_quality] = 1;
    run_and_judge(v);
}

}  // namespace
