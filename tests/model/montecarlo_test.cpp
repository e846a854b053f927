// Monte Carlo calibration: draws within their bounds, one log line per run,
// the best run reported (a value that is not finite never stays best), the
// input file's refusals, and the "-m" mode run end to end by the program.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "calibration_test_support.h"
#include "model/calibration/calibration_modes.h"
#include "model/calibration/montecarlo.h"

namespace {

using calibration_testing::CalibrationFolder;

// A direct objective: the distance of the sample from (0.3, 7); the first
// call gives a value that is not a number.
int calls = 0;
// Samples count parameters from 1, so x[1] and x[2] are scored and x[3] is ignored. The counter
// advances on every call, and only the first call after it is set to 0 gives the value that is not
// a number.
double bowl(const std::string&, const std::string&, const std::vector<double>& x, zorva::obs_record&, int) {
    if (calls++ == 0) return std::numeric_limits<double>::quiet_NaN();
    return std::fabs(x[1] - 0.3) + std::fabs(x[2] - 7.0);
}

// Gives one row per text line, an empty line giving an empty row, so the size of the result is the
// file's line count. std::stod converts the leading part of a word that reads as a number and
// throws when there is none; "1.#J" therefore becomes 1 and not a NaN.
std::vector<std::vector<double>> numbers_by_line(const std::string& text) {
    std::vector<std::vector<double>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<double> row;
        std::istringstream words(line);
        std::string w;
        while (words >> w) row.push_back(std::stod(w));
        rows.push_back(row);
    }
    return rows;
}

TEST_F(CalibrationFolder, MonteCarloDrawsLogsAndReportsTheBestRun) {
    // Three file names, the parameter count, then one minimum and maximum pair per parameter. The
    // third pair has equal ends, so its draw has just one possible value.
    dir.write("mc.in", "run.prj\npairs.txt\nobs.txt\n3\n0.1 0.5\n5 9\n2.5 2.5\n");
    zorva::montecarlo mc(200, "mc.in");
    ASSERT_EQ(mc.input_ok, 1);
    // With the objective replaced, the 200 samples are scored by bowl, so the expected best can be
    // worked out from the log alone.
    mc.objective = bowl;
    calls = 0;
    mc.reseed(42);
    ASSERT_EQ(mc.run(), 1);
    const std::string console = testing_support::console_of([&] { mc.report(); });

    const auto log = numbers_by_line(dir.read("log_file_p0.log"));
    ASSERT_EQ(log.size(), 200u);
    double smallest = std::numeric_limits<double>::infinity();
    std::vector<double> best;
    // The first run's value is not a number: logged as such, it never becomes best.
    EXPECT_NE(dir.read("log_file_p0.log").substr(0, 12).find('#'), std::string::npos);
    // A log line holds the objective value in column 0 and the three parameters in columns 1 to 3.
    // The lower bound may be drawn, the upper one may not.
    for (std::size_t k = 0; k < log.size(); ++k) {
        const auto& row = log[k];
        ASSERT_EQ(row.size(), 4u);
        EXPECT_GE(row[1], 0.1);
        EXPECT_LT(row[1], 0.5);
        EXPECT_GE(row[2], 5.0);
        EXPECT_LT(row[2], 9.0);
        EXPECT_EQ(row[3], 2.5);  // min = max
        // Run 0 is left out because its logged value contains '#' and would be parsed as the
        // finite number before that sign, which could pass for the smallest. The strict comparison
        // keeps the earliest of equal values.
        if (k > 0 && row[0] < smallest) {
            smallest = row[0];
            best = row;
        }
    }
    // The draws spread over the whole range.
    double low = 9.0, high = 5.0;
    // Both extremes start at the opposite end of the range, so the first row already replaces
    // them. The limits 5.2 and 8.8 cut off 5 percent of the width of 4 at either end; 200 uniform
    // draws all miss one such strip with a chance of 0.95^200, about 0.00004, and the fixed seed
    // makes the outcome repeatable.
    for (const auto& row : log) low = std::min(low, row[2]), high = std::max(high, row[2]);
    EXPECT_LT(low, 5.2);
    EXPECT_GT(high, 8.8);

    const auto best_file = numbers_by_line(dir.read("best.out"));
    ASSERT_EQ(best_file.size(), 1u);
    // The comparison is exact, so best.out has to carry the same columns with the same digits as
    // the log line of the best run.
    EXPECT_EQ(best_file[0], best);
    EXPECT_NE(console.find("Best objective function value: "), std::string::npos);

    // The same seed draws the same samples.
    zorva::montecarlo again(3, "mc.in");
    again.objective = bowl;
    again.reseed(42);
    ASSERT_EQ(again.run(), 1);
    const auto repeated = numbers_by_line(dir.read("log_file_p0.log"));
    // Three rows, not 203: a new run replaces the log that the earlier one left in the folder.
    ASSERT_EQ(repeated.size(), 3u);
    // Column 0 is left out of the comparison. The call counter was not set back, so bowl gives a
    // number for this sampler's first run where the first log holds the value that is not one.
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(std::vector<double>(repeated[k].begin() + 1, repeated[k].end()),
                  std::vector<double>(log[k].begin() + 1, log[k].end()));
}

TEST_F(CalibrationFolder, MonteCarloInputRefusals) {
    // A null text stands for an input file that does not exist; the message is a fragment that the
    // console output must contain.
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "unable to open the Monte Carlo input file mc.in"},
        {"none.prj\npairs.txt\nobs.txt\n1\n0 1\n", "the project file none.prj named in the Monte Carlo input file"},
        {"run.prj\npairs.txt\n", "the Monte Carlo input file mc.in ends after line 2; observation file name"},
        {"run.prj\npairs.txt\nobs.txt\n0\n", "line 4 of the Monte Carlo input file mc.in: the first word must be"},
        {"run.prj\npairs.txt\nobs.txt\n2\n0 1\n", "ends after line 5; the bounds of parameter 2 was expected"},
        {"run.prj\npairs.txt\nobs.txt\n1\n0 x\n", "line 5 of the Monte Carlo input file mc.in: parameter 1 needs two"},
        {"run.prj\npairs.txt\nobs.txt\n1\n2 1\n", "the minimum 2.000000 of parameter 1 lies above its maximum"},
        {"run.prj\npairs.txt\nnone.txt\n1\n0 1\n", "unable to open the observation file none.txt"},
    };
    for (const auto& c : cases) {
        // The file of the previous case has to go first, or the case with a null text would read
        // it.
        std::filesystem::remove(dir.file("mc.in"));
        if (c.text) dir.write("mc.in", c.text);
        // Starting from -1 shows that the 0 checked below was returned by the call.
        int result = -1;
        const std::string text =
            testing_support::console_of([&] { result = zorva::run_montecarlo_mode(2, "mc.in"); });
        EXPECT_EQ(result, 0) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        // The hydrograph file of run 0 is missing, so the refusal came before a model run could
        // write it.
        EXPECT_FALSE(dir.exists("0_run.otl")) << text;
    }
    // This input is well formed, which leaves the run count of 0 as the reason for the refusal.
    dir.write("mc.in", "run.prj\npairs.txt\nobs.txt\n1\n0.01 0.2\n");
    int result = -1;
    const std::string text = testing_support::console_of([&] { result = zorva::run_montecarlo_mode(0, "mc.in"); });
    EXPECT_EQ(result, 0);
    EXPECT_NE(text.find("Error: the Monte Carlo run count must be 1 or more (0 given).\n"), std::string::npos);
}

// The program: "-m3" makes three trials and exits 0; a calibration that
// cannot start or is stopped exits 1.
TEST_F(CalibrationFolder, MonteCarloModeOfTheProgram) {
    dir.write("mc.in", "run.prj\npairs.txt\nobs.txt\n1\n0.01 0.2\n");
    auto ok = testing_support::run_program(ZORVA_BIN, "-m3 mc.in", dir.path());
    EXPECT_EQ(ok.exit_code, 0) << ok.out;
    EXPECT_EQ(numbers_by_line(dir.read("log_file_p0.log")).size(), 3u);
    EXPECT_TRUE(dir.exists("best.out"));
    EXPECT_TRUE(dir.exists("0_run.otl"));
    EXPECT_NE(ok.out.find("Best objective function value: "), std::string::npos);

    // One argument list has a bad run count with a good input file, the other a good count with a
    // missing file.
    for (const char* args : {"-m0 mc.in", "-m2 absent.in"})
        EXPECT_EQ(testing_support::run_program(ZORVA_BIN, args, dir.path()).exit_code, 1) << args;
    // mc.in stays as it was and still names run.prj, so the added card is what turns the accepted
    // calibration into a refused one.
    dir.write("run.prj", calibration_testing::small_project("REPLACE_VALS vals.txt\n"));
    auto refused = testing_support::run_program(ZORVA_BIN, "-m2 mc.in", dir.path());
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.out.find("card REPLACE_VALS"), std::string::npos) << refused.out;
}

// The same for "-c": a short search exits 0 with its best file; a missing
// input file or a project the calibration refuses exits 1.
TEST_F(CalibrationFolder, SceModeOfTheProgram) {
    dir.write("sce.in", "run.prj\npairs.txt\nobs.txt\n8 3 0.01 1 5 1 1\n0 0 0 0 0 0\n0.1 0.01 0.2\n");
    auto ok = testing_support::run_program(ZORVA_BIN, "-c sce.in", dir.path());
    EXPECT_EQ(ok.exit_code, 0) << ok.out;
    EXPECT_TRUE(dir.exists("best.out"));
    EXPECT_NE(ok.out.find("The best results of the SCE calibration after "), std::string::npos) << ok.out;

    // best.out from the successful search is still in the folder, so the two refusals are judged
    // by their exit codes alone.
    EXPECT_EQ(testing_support::run_program(ZORVA_BIN, "-c absent.in", dir.path()).exit_code, 1);
    dir.write("run.prj", calibration_testing::small_project("REPLACE_VALS vals.txt\n"));
    EXPECT_EQ(testing_support::run_program(ZORVA_BIN, "-c sce.in", dir.path()).exit_code, 1);
}

// A calibration none of whose runs succeeded says so, with the first
// failure's message, writes no best.out and exits 1; so does SCE-UA, which
// also refuses a project file that does not open before its first run.
TEST_F(CalibrationFolder, CalibrationWithoutASuccessfulRunFails) {
    dir.write("mc.in", "run.prj\npairs.txt\nobs.txt\n1\n0.01 0.2\n");
    dir.write("sce.in", "run.prj\npairs.txt\nobs.txt\n8 3 0.01 1 5 1 1\n0 0 0 0 0 0\n0.1 0.01 0.2\n");
    // Both input files stay the same for every case; only the mask and the replace-parameter file
    // change, and with them the reason why each run fails.
    struct Case {
        const char* what;
        const char* mask;   // nullptr: no mask file
        const char* pairs;  // the replace-parameter file
        const char* first_failure;
    };
    const Case cases[] = {
        {"missing mask", nullptr, "1\n[ROUGH] \"%.4lf\"\n", "Error: Unable to open watershed mask file.\n  (File: mask.asc)\n"},
        {"tag the project does not hold", "north: 20\nsouth: 0\neast: 20\nwest: 0\nrows: 2\ncols: 2\n1 1\n1 1\n",
         "1\n[OTHER] \"%.4lf\"\n", "Error: unable to match replace pair: MANNING_N [ROUGH]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.file("mask.asc"));
        if (c.mask) dir.write("mask.asc", c.mask);
        dir.write("pairs.txt", c.pairs);
        // Results of the previous case are removed so that the checks below see only what this
        // case's programs write.
        for (const char* name : {"best.out", "log_file_p0.log", "log_file.txt"}) std::filesystem::remove(dir.file(name));

        auto mc = testing_support::run_program(ZORVA_BIN, "-m3 mc.in", dir.path());
        EXPECT_EQ(mc.exit_code, 1) << mc.out;
        const std::string said = "Error: all 3 runs of the Monte Carlo calibration failed, so it has no best result";
        // The position of the headline is the starting point of the next two searches, so the
        // first failure's message must come after it, not merely somewhere in the output.
        const auto at = mc.out.find(said);
        ASSERT_NE(at, std::string::npos) << mc.out;
        EXPECT_NE(mc.out.find("The first failed run stopped with:\n", at), std::string::npos) << mc.out;
        EXPECT_NE(mc.out.find(c.first_failure, at), std::string::npos) << mc.out;
        EXPECT_EQ(mc.out.find("Best objective function value"), std::string::npos) << mc.out;
        // Failed runs are logged too, one line for each of the three.
        EXPECT_EQ(numbers_by_line(dir.read("log_file_p0.log")).size(), 3u);
        EXPECT_FALSE(dir.exists("best.out"));

        auto sce = testing_support::run_program(ZORVA_BIN, "-c sce.in", dir.path());
        EXPECT_EQ(sce.exit_code, 1) << sce.out;
        EXPECT_NE(sce.out.find("runs of the SCE calibration failed, so it has no best result"), std::string::npos)
            << sce.out;
        // If the heading is missing, the inner search gives npos, and a search starting there
        // finds nothing, so the check fails for a missing heading as well as for a missing
        // message.
        EXPECT_NE(sce.out.find(c.first_failure, sce.out.find("The first failed run stopped with:\n")),
                  std::string::npos)
            << sce.out;
        EXPECT_EQ(sce.out.find("The best results of the SCE calibration"), std::string::npos) << sce.out;
        EXPECT_FALSE(dir.exists("best.out"));
    }

    // The searches in the loop may have left this log. Once it is removed, its absence at the end
    // shows that the refused search did not get as far as writing one.
    std::filesystem::remove(dir.file("log_file.txt"));
    dir.write("sce.in", "none.prj\npairs.txt\nobs.txt\n8 3 0.01 1 5 1 1\n0 0 0 0 0 0\n0.1 0.01 0.2\n");
    auto absent = testing_support::run_program(ZORVA_BIN, "-c sce.in", dir.path());
    EXPECT_EQ(absent.exit_code, 1);
    EXPECT_NE(absent.out.find("Error: the project file none.prj named in the SCE input file sce.in cannot be opened.\n"),
              std::string::npos)
        << absent.out;
    EXPECT_FALSE(dir.exists("log_file.txt"));
    EXPECT_FALSE(dir.exists("best.out"));
}

}  // namespace
