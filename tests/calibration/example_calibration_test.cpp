// The calibration set of the shipped Jacksboro example, run by the program on
// a copy with few trials: a Monte Carlo and an SCE-UA calibration of the two
// land-use roughness values, each trial a whole run that writes its depth maps
// into the example's depth folder, and best.out holding the best of the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using testing_support::TempDir;

// The numbers of each line of a log, separators ':' left out.
std::vector<std::vector<double>> log_rows(const std::string& text) {
    std::vector<std::vector<double>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        for (char& ch : line) ch = ch == ':' ? ' ' : ch;
        std::istringstream words(line);
        std::vector<double> row;
        double v = 0.0;
        while (words >> v) row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A copy of the example in a scratch folder.
class ExampleCalibration : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(std::filesystem::path(TESTS_DIR) / ".." / "examples" / "jacksboro", dir.path(),
                              std::filesystem::copy_options::recursive);
    }

    // Every logged trial ran: its objective is a real fit, not the failed-trial value.
    static void expect_every_trial_ran(const std::vector<std::vector<double>>& rows, std::size_t objective_at) {
        for (const auto& row : rows) {
            ASSERT_GT(row.size(), objective_at + 2);
            EXPECT_GE(row[objective_at], 0.0);
            EXPECT_LT(row[objective_at], 1e29);
        }
    }

    TempDir dir;
};

TEST_F(ExampleCalibration, MonteCarloTrialsRunAndTheBestIsTheLogsSmallest) {
    auto run = testing_support::run_program(ZORVA_BIN, "-m3 mc.in", dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const auto rows = log_rows(dir.read("log_file_p0.log"));  // objective, forest n, pasture n
    ASSERT_EQ(rows.size(), 3u);
    expect_every_trial_ran(rows, 0);
    EXPECT_EQ(count_of(dir.read("0_hmle.dat"), "Total Points: 2\n"), 6);  // two blocks per trial
    EXPECT_TRUE(dir.exists("depth/0_depth.05"));
    EXPECT_TRUE(dir.exists("0_jacksboro_cal.otl"));

    std::size_t best = 0;
    for (std::size_t k = 1; k < rows.size(); ++k)
        if (rows[k][0] < rows[best][0]) best = k;
    const auto best_out = log_rows(dir.read("best.out"));
    ASSERT_EQ(best_out.size(), 1u);
    EXPECT_EQ(best_out[0], rows[best]);
}

TEST_F(ExampleCalibration, SceTrialsRunAndTheBestIsTheLogsSmallest) {
    // The shipped search, cut to one complex of three points and three runs.
    std::string control = dir.read("sce.in");
    const auto counts = control.find("60 3 0.01 2 1969 1 2\n0 0 0 0 0 0\n");
    ASSERT_NE(counts, std::string::npos) << control;
    control.replace(counts, 33, "3 3 0.01 1 1969 0 2\n3 2 1 1 0 0\n");
    dir.write("sce.in", control);

    auto run = testing_support::run_program(ZORVA_BIN, "-c sce.in", dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const auto rows = log_rows(dir.read("log_file.txt"));  // run, criterion, forest n, pasture n
    ASSERT_EQ(rows.size(), 3u);
    expect_every_trial_ran(rows, 1);
    EXPECT_TRUE(dir.exists("depth/0_depth.05"));

    std::size_t best = 0;
    for (std::size_t k = 1; k < rows.size(); ++k)
        if (rows[k][1] < rows[best][1]) best = k;
    const auto best_out = log_rows(dir.read("best.out"));  // heading, then one value per line
    ASSERT_EQ(best_out.size(), 3u);
    ASSERT_EQ(best_out[1].size(), 1u);
    ASSERT_EQ(best_out[2].size(), 1u);
    EXPECT_EQ(best_out[1][0], rows[best][2]);
    EXPECT_EQ(best_out[2][0], rows[best][3]);
}

// "make example" refreshes the example's own files in its folder and keeps
// what the user made there: the calibration results the commands above write.
TEST(ExampleFolder, RefreshKeepsTheUsersFiles) {
    TempDir dir;
    const std::filesystem::path source = std::filesystem::path(TESTS_DIR) / "..";
    const std::filesystem::path example = dir.path() / "example";
    std::filesystem::create_directories(example / "depth");
    testing_support::write_file(example / "best.out", "0.036:  0.174 0.089\n");
    testing_support::write_file(example / "depth" / "0_depth.01", "a trial's map\n");
    testing_support::write_file(example / "jacksboro.prj", "edited by hand\n");

    const auto make = testing_support::run_program(
        "make", "--no-print-directory -C " + source.string() + " example-files EXAMPLE_DIR=" + example.string(),
        dir.path());
    ASSERT_EQ(make.exit_code, 0) << make.out;

    EXPECT_EQ(testing_support::read_file(example / "best.out"), "0.036:  0.174 0.089\n");
    EXPECT_EQ(testing_support::read_file(example / "depth" / "0_depth.01"), "a trial's map\n");
    for (const char* name : {"jacksboro.prj", "mc.in", "sce.in", "jacksboro_cal.prj"})
        EXPECT_EQ(testing_support::read_file(example / name),
                  testing_support::read_file(source / "examples" / "jacksboro" / name))
            << name;
}

}  // namespace
