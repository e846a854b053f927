// Whole runs of zorva on projects of the combination matrix that once stopped
// early: overland point sources beside overland transport (a zero-length
// first overland step), and an event of redistribution with interception over
// a channel network with a lake. Each must run to its end with exit status 0,
// print its event's report, and every balance it prints must close when its
// printed terms are summed. A single event of erosion with nutrients and a
// contaminant whose stream cells give the channel water and infiltrate in
// the same interval keeps its overland blocks closed, and so do two long-term
// storms of erosion in mode 2 whose outlet cell drains the grid.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "tests/combination/balance_judge.h"
#include "tests/combination/combination_projects.h"

namespace {

using namespace combination;
using testing_support::run_program;
using testing_support::TempDir;

struct matrix_case {
    const char* name;
    values v;
};

values project_values(int over, int infil, int rain, int chan, bool intercept, bool retain, int contam,
                      bool point, bool init) {
    values v{};
    v[overland] = over;
    v[infiltration] = infil;
    v[weather] = rain;
    v[channels] = chan;
    v[interception] = intercept;
    v[retention] = retain;
    v[contaminants] = contam;
    v[point_source] = point;
    v[initial] = init;
    return v;
}

// Erosion in mode 1 with nutrients over one link, on layered soil under
// interception, from an initial depth and concentrations.
values erosion_nutrient_values() {
    values v = project_values(1, layered_soil, gage_rain, one_link, true, false, one_zone, false, true);
    v[erosion] = mode1_method3;
    v[nutrients] = 1;
    return v;
}

// Erosion in mode 2 under two long-term storms on Richards soil with snow, two
// table contaminants, an overland point source and no channels: the outlet
// cell's water leaves with no more mass than the cell holds.
values erosion_mode2_long_term_values() {
    values v = project_values(1, richards, long_term_deardorff, no_channels, false, false, two_zones, true, false);
    v[erosion] = mode2_method3;
    v[snow] = 1;
    return v;
}

void PrintTo(const matrix_case& c, std::ostream* os) { *os << c.name; }

class MatrixEventRun : public ::testing::TestWithParam<matrix_case> {};

TEST_P(MatrixEventRun, RunsToItsEndAndItsBalancesClose) {
    const values& v = GetParam().v;
    TempDir dir;
    write_project(dir.path(), v);
    const auto result = run_program("timeout", std::string("60 ") + ZORVA_BIN + " run.prj", dir.path());
    ASSERT_EQ(result.exit_code, 0) << result.out.substr(result.out.size() > 3000 ? result.out.size() - 3000 : 0);
    const std::string summary = dir.read("run.sum");
    EXPECT_EQ(balance_faults(summary, v), "") << summary;
    if (v[contaminants]) {
        EXPECT_NE(summary.find("Overland Contaminant Transport Summary for"), std::string::npos) << summary;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Projects, MatrixEventRun,
    ::testing::Values(
        // Explicit routing, interception and two table contaminants with a point source.
        matrix_case{"PointSourceInterception", project_values(0, no_infiltration, uniform_rain, no_channels, true,
                                                              false, two_zones, true, false)},
        // ADE routing over an initial depth with retention.
        matrix_case{"PointSourceInitialDepth", project_values(1, no_infiltration, uniform_rain, no_channels, false,
                                                              true, two_zones, true, true)},
        // Redistribution and interception over a network with a lake and a weir.
        matrix_case{"RedistributionInterceptionLake", project_values(1, redistribution, gage_rain, lake_network,
                                                                     true, false, no_contaminants, false, false)},
        // Stream cells that both infiltrate and drain to the channel under erosion with nutrients.
        matrix_case{"ErosionNutrientsStreamCells", erosion_nutrient_values()},
        // Two long-term storms of erosion in mode 2 draining at the outlet cell.
        matrix_case{"ErosionMode2LongTermOutlet", erosion_mode2_long_term_values()}),
    [](const ::testing::TestParamInfo<matrix_case>& p) { return std::string(p.param.name); });

}  // namespace
