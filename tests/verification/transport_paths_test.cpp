// Whole runs of zorva on small fixture projects whose transport paths lie
// between processes: long-term contaminants over a dry gap between storms
// (without and with erosion mode 2), a lake spilling tracer onto the land
// (also with erosion), water running through cells into the channels,
// two sand classes reaching the channels,
// the nutrient outlet series of an erosion run without channels, a channel
// point inflow on a lake link, and a long-term run whose point inflow keeps
// the outlet running past the end of its weather data. Each run's printed
// balance terms are summed, or its refusal is read.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "erosion_summary.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;
using verification_testing::between;
using verification_testing::expect_every_block_closes;
using verification_testing::number_rows;
using verification_testing::printed_blocks;
using verification_testing::values_after;

// Copies the fixture project `name` into the folder (writable) and runs `prj`
// there, stopped after a minute should it not end.
RunResult run_fixture(const TempDir& dir, const std::string& name, const std::string& prj) {
    const fs::path from = fs::path(TESTS_DIR) / "verification" / "fixtures" / name;
    for (const auto& entry : fs::directory_iterator(from)) {
        const fs::path to = dir.path() / entry.path().filename();
        fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
        fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    }
    return run_program("timeout", std::string("60 ") + ZORVA_BIN + " " + prj, dir.path());
}

// Long-term runs over two storms two days apart: what infiltrates never
// exceeds what the rain brought, and every overland block closes in both
// events and over the run, with and without erosion mode 2 (which carries
// the size classes as constituents); no term is anything but a number.
TEST(TransportPaths, LongTermContaminantsCloseOverTheDryGap) {
    for (const std::string prj : {"case", "erosion"}) {
        SCOPED_TRACE(prj);
        TempDir dir;
        const RunResult r = run_fixture(dir, "long_term_contaminants", prj + ".prj");
        ASSERT_EQ(r.exit_code, 0) << r.out;
        const std::string sum = dir.read(prj + ".sum");
        EXPECT_EQ(sum.find("#"), std::string::npos) << sum;
        const auto rain = values_after(sum, "Precipitation mass gain");
        const auto infil = values_after(sum, "Mass loss to infiltration");
        ASSERT_EQ(rain.size(), infil.size());
        ASSERT_GE(rain.size(), 6u);
        for (std::size_t b = 0; b < rain.size(); ++b) EXPECT_LE(infil[b], rain[b] + 0.05) << "block " << b + 1;
        EXPECT_GE(expect_every_block_closes(sum), 9u);
    }
}

// A channel lake whose level stands above the ground beside it spills onto
// the land: the tracer it returns moves with its water, and the overland,
// channel, lake and global blocks close.
TEST(TransportPaths, TracerSpilledByALakeClosesEveryBlock) {
    TempDir dir;
    const RunResult r = run_fixture(dir, "lake_spill", "case.prj");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const std::string sum = dir.read("run.sum");
    ASSERT_LT(values_after(sum, "Flux to lake")[0], -1.0) << sum;  // the lake gave tracer to the land
    EXPECT_GE(expect_every_block_closes(sum), 4u);
}

// Water that runs through a cell into the channels carries no more than the
// cell holds: with a lake spilling onto the land in both erosion modes, and
// with ADE routing, Green-Ampt, interception and erosion mode 2, every
// constituent and size-class block closes, and the classes' loss to the
// stream comes out of what erosion took up.
TEST(TransportPaths, MassToTheChannelsNeverExceedsWhatTheCellHolds) {
    const struct {
        const char* fixture;
        const char* summary;
    } cases[] = {{"lake_erosion_mode1", "run.sum"}, {"lake_erosion_mode2", "run.sum"}, {"ade_erosion", "case.sum"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        TempDir dir;
        const RunResult r = run_fixture(dir, c.fixture, "case.prj");
        ASSERT_EQ(r.exit_code, 0) << r.out;
        // Every size class's sediment off the water was weighed at every step too.
        EXPECT_NE(r.out.find("Sediment checked at every step: largest residual"), std::string::npos) << r.out;
        const std::string sum = dir.read(c.summary);
        // To the rounding of the printed terms (the sand class beside the lake
        // of erosion mode 2 once kept 0.03 %, and before that lost 0.4 % and the
        // clay 22 %).
        const auto blocks = printed_blocks(sum);
        EXPECT_GE(blocks.size(), 4u);
        for (const auto& b : blocks) {
            EXPECT_NEAR(b.in, b.out, 0.03 + 1e-5 * b.in) << b.heading << ": " << b.error;
            EXPECT_NE(b.error.find("percent"), std::string::npos) << b.heading;
        }
    }
}

// Erosion mode 2 carries the suspended sediment as a constituent: a class's
// suspended pool is what its water holds, so over a single event the total in
// suspension is what is left in the water (it once went below zero where the
// settling took from a pool the water's mass had never been added to).
TEST(TransportPaths, SuspendedSedimentOfErosionMode2IsWhatTheWaterHolds) {
    for (const char* fixture : {"lake_erosion_mode2", "ade_erosion"}) {
        SCOPED_TRACE(fixture);
        TempDir dir;
        const RunResult r = run_fixture(dir, fixture, "case.prj");
        ASSERT_EQ(r.exit_code, 0) << r.out;
        const std::string sum = dir.read(std::string(fixture) == "ade_erosion" ? "case.sum" : "run.sum");
        const auto total = values_after(sum, "Total in Suspension");
        const auto current = values_after(sum, "Current in Suspension");
        ASSERT_EQ(total.size(), current.size());
        ASSERT_GE(total.size(), 2u) << sum;
        for (std::size_t k = 0; k < total.size(); ++k) {
            EXPECT_GE(total[k], 0.0) << "class " << k + 1;
            EXPECT_NEAR(total[k], current[k], 0.011) << "class " << k + 1;
        }
        for (auto at = sum.find("Total in Suspension"); at != std::string::npos;
             at = sum.find("Total in Suspension", at + 1))
            EXPECT_EQ(sum.substr(at, sum.find('\n', at) - at).find('-'), std::string::npos) << sum;
    }
}

// Four classes, two of them sand: the channel report books the sand of both
// sand classes as sand, the silt and clay classes on their own lines, and the
// sand balance closes over them.
TEST(TransportPaths, ChannelSedimentLinesFollowTheSandAndWashClasses) {
    TempDir dir;
    const RunResult r = run_fixture(dir, "two_sand_classes", "case.prj");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const std::string sum = dir.read("case.sum");
    const auto to_stream = values_after(sum, "Loss to stream");
    ASSERT_EQ(to_stream.size(), 4u) << sum;  // gravelly sand, fine sand, silt, clay
    const double sand_in = values_after(sum, "Total sand transported into channels:")[0];
    EXPECT_NEAR(sand_in, to_stream[0] + to_stream[1], 0.1) << sum;
    EXPECT_NEAR(values_after(sum, "Total silt transported into channels:")[0], to_stream[2], 0.1) << sum;
    EXPECT_NEAR(values_after(sum, "Total clay transported into channels:")[0], to_stream[3], 0.1) << sum;
    EXPECT_NEAR(values_after(sum, "Total wash-load (silt+clay) into channels:")[0], to_stream[2] + to_stream[3], 0.1);
    const double sand_out = values_after(sum, "Final volume of sand in channels:")[0] +
                            values_after(sum, "Total sand runoff at watershed outlet:")[0];
    EXPECT_NEAR(values_after(sum, "Initial quantity of sand in channels:")[0] + sand_in, sand_out, 0.15) << sum;
    EXPECT_NEAR(values_after(sum, "Mass conservation error for sand load:")[0], 0.0, 0.5) << sum;
}

// Nutrients with erosion and no channels: the outlet nitrate series are
// written, and the concentration times the outlet discharge integrates to
// the summary's outlet mass flux.
TEST(TransportPaths, NutrientOutletSeriesOfAnErosionRunCarryTheOutletFlux) {
    TempDir dir;
    const RunResult r = run_fixture(dir, "nutrient_erosion", "case.prj");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const auto conc = number_rows(dir.read("hydno3.conc"));
    const auto q = number_rows(dir.read("case.otl"));
    ASSERT_EQ(conc.size(), q.size());
    ASSERT_GT(conc.size(), 100u);
    double kg = 0.0;
    const double step = (conc[1][0] - conc[0][0]) * 60.0;
    for (std::size_t i = 1; i < conc.size(); ++i) kg += conc[i][1] * q[i][1] * step / 1000.0;
    const std::string sum = dir.read("case.sum");
    const double nitrate_out = values_after(between(sum, "for Nitrate", "Contam mass balance"), "Outlet mass flux")[0];
    EXPECT_GT(nitrate_out, 1.0) << sum;
    EXPECT_NEAR(kg, nitrate_out, 0.02 * nitrate_out);
    double mass_total = 0.0;
    for (const auto& row : number_rows(dir.read("hydno3.mass"))) mass_total += row[1];
    EXPECT_GT(mass_total, 0.0);
}

// A channel point inflow on a lake link is refused at start-up, naming the
// card, its file and the link.
TEST(TransportPaths, ChannelPointInflowOnALakeLinkIsRefusedNamingTheLink) {
    TempDir dir;
    const RunResult r = run_fixture(dir, "lake_point_input", "case.prj");
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.out.find("Error: point input 1 of the channel contaminant file points.txt (card CHAN_CON_INPUT) is "
                         "on link 2, a lake link"),
              std::string::npos)
        << r.out;
}

// A long-term run whose channel point inflow keeps the outlet above the
// event's minimum discharge ends with the weather data, as the same run
// without the inflow does.
TEST(TransportPaths, LongTermRunWithAPointInflowEndsWithItsWeatherData) {
    TempDir dir;
    const RunResult r = run_fixture(dir, "long_term_point_input", "case.prj");
    ASSERT_EQ(r.exit_code, 0) << r.out.substr(0, 2000);
    const auto rows = number_rows(dir.read("case.otl"));
    ASSERT_FALSE(rows.empty());
    // The weather data end on 2012/7/12 11:00 (decimal year 2012.5314...).
    EXPECT_LT(rows.back()[0], 2012.532);
    EXPECT_NE(dir.read("case.sum").find("Overall mass balance error"), std::string::npos);
}

}  // namespace
