// Monte Carlo calibration: draws within their bounds, one log line per run,
// the best run reported (a value that is not finite never stays best), the
// input file's refusals, and the "-m" mode run end to end by the program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "calibration_test_support.h"
#include "model/calibration/calibration_modes.h"
#include "model/calibration/montecarlo.h"

namespace {

using calibration_testing::CalibrationFolder;

// A direct objective: the distance of the sample from (0.3, 7); the first
// call gives a value that is not a number.
int calls = 0;
// Stands in for a model run, so the two file names, the observation record and the last argument
// are ignored. Parameter values start at x[1]; x[0] is not read, and the third parameter does not
// affect the value. For x[1] = 0.4 and x[2] = 6 it gives 0.1 + 1 = 1.1.
double bowl(const std::string&, const std::string&, const std::vector<double>& x, zorva::obs_record&, int) {
    // The counter lives outside the function and keeps counting across calibration objects, so a
    // test that wants the not-a-number value on its first run must set it to 0 beforehand.
    if (calls++ == 0) return std::numeric_limits<double>::quiet_NaN();
    return std::fabs(x[1] - 0.3) + std::fabs(x[2] - 7.0);
}

// Turns each line into one row of its blank-separated numbers. An empty line still gives an empty
// row, so the row count equals the line count. std::stod throws on a word with no leading number
// but ignores characters after one, so a word such as "1.5#" reads as 1.5.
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

// Runs the sampler in process with the cheap objective, then rebuilds the best run from the log
// alone and compares it with what the calibration reported. The objective and the seed have to be
// set before run(), and report() is called after it.
TEST_F(CalibrationFolder, MonteCarloDrawsLogsAndReportsTheBestRun) {
    // Three file names come first, then the parameter count, then one line with minimum and
    // maximum per parameter. The equal bounds 2.5 2.5 cover a parameter that cannot vary.
    dir.write("mc.in", "run.prj\npairs.txt\nobs.txt\n3\n0.1 0.5\n5 9\n2.5 2.5\n");
    zorva::montecarlo mc(200, "mc.in");
    ASSERT_EQ(mc.input_ok, 1);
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
    // A log row holds the objective value followed by the three parameters, hence four columns,
    // with parameter i in column i. The lower bound may be drawn; the upper one may not.
    for (std::size_t k = 0; k < log.size(); ++k) {
        const auto& row = log[k];
        ASSERT_EQ(row.size(), 4u);
        EXPECT_GE(row[1], 0.1);
        EXPECT_LT(row[1], 0.5);
        EXPECT_GE(row[2], 5.0);
        EXPECT_LT(row[2], 9.0);
        EXPECT_EQ(row[3], 2.5);  // min = max
        // Row 0 is left out because std::stod reads only the part of its objective before the '#',
        // which would look like an ordinary number. The strict comparison keeps the earlier of two
        // equal rows.
        if (k > 0 && row[0] < smallest) {
            smallest = row[0];
            best = row;
        }
    }
    // The draws spread over the whole range.
    double low = 9.0, high = 5.0;
    // Both trackers start at the opposite end of the range 5 to 9, so any draw moves them. The
    // limits 5.2 and 8.8 mark the outer 5 % on each side; 200 uniform draws would miss one of
    // these with a chance of 0.95^200, about 0.00004, and the fixed seed makes the outcome
    // repeatable.
    for (const auto& row : log) low = std::min(low, row[2]), high = std::max(high, row[2]);
    EXPECT_LT(low, 5.2);
    EXPECT_GT(high, 8.8);

    const auto best_file = numbers_by_line(dir.read("best.out"));
    ASSERT_EQ(best_file.size(), 1u);
    // Exact equality works because both sides are parsed from text: best.out must hold the same
    // digits for the objective and the parameters as the log row.
    EXPECT_EQ(best_file[0], best);
    EXPECT_NE(console.find("Best objective function value: "), std::string::npos);

    // The same seed draws the same samples.
    zorva::montecarlo again(3, "mc.in");
    // The call counter is not reset here, so the first objective value is now finite and differs
    // from the earlier log. That is why the comparison below skips column 0 and looks at the drawn
    // parameters only. The three rows also show that a new calibration replaces the old log rather
    // than appending to it.
    again.objective = bowl;
    again.reseed(42);
    ASSERT_EQ(again.run(), 1);
    const auto repeated = numbers_by_line(dir.read("log_file_p0.log"));
    ASSERT_EQ(repeated.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(std::vector<double>(repeated[k].begin() + 1, repeated[k].end()),
                  std::vector<double>(log[k].begin() + 1, log[k].end()));
}

TEST_F(CalibrationFolder, MonteCarloInputRefusals) {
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
        // Removing the file first gives the nullptr case a folder without input, whatever its
        // position in the table.
        std::filesystem::remove(dir.file("mc.in"));
        if (c.text) dir.write("mc.in", c.text);
        // Starting from -1 makes sure that the 0 checked below was returned by the call.
        int result = -1;
        const std::string text =
            testing_support::console_of([&] { result = zorva::run_montecarlo_mode(2, "mc.in"); });
        EXPECT_EQ(result, 0) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        // Trial outputs carry a number prefix, so a missing 0_run.otl shows that the refusal came
        // before a model run wrote its hydrograph.
        EXPECT_FALSE(dir.exists("0_run.otl")) << text;
    }
    // The input is valid this time, so the run count of 0 is the only reason left to refuse.
    dir.write("mc.in", "run.prj\npairs.txt\nobs.txt\n1\n0.01 0.2\n");
    int result = -1;
    const std::string text = testing_support::console_of([&] { result = zorva::run_montecarlo_mode(0, "mc.in"); });
    EXPECT_EQ(result, 0);
    EXPECT_NE(text.find("Error: the Monte Carlo run count must be 1 or more (0 given).\n"), std::string::npos);
}

// The program: "-m3" makes three trials and exits 0; a calibration that
// cannot start or is stopped exits 1.
TEST_F(CalibrationFolder, MonteCarloModeOfTheProgram) {
    // The single parameter is the roughness: its drawn value, between 0.01 and 0.2, takes the
    // place of [ROUGH] in the project's cards.
    dir.write("mc.in", "run.prj\npairs.txt\nobs.txt\n1\n0.01 0.2\n");
    auto ok = testing_support::run_program(ZORVA_BIN, "-m3 mc.in", dir.path());
    EXPECT_EQ(ok.exit_code, 0) << ok.out;
    EXPECT_EQ(numbers_by_line(dir.read("log_file_p0.log")).size(), 3u);
    EXPECT_TRUE(dir.exists("best.out"));
    EXPECT_TRUE(dir.exists("0_run.otl"));
    EXPECT_NE(ok.out.find("Best objective function value: "), std::string::npos);

    for (const char* args : {"-m0 mc.in", "-m2 absent.in"})
        EXPECT_EQ(testing_support::run_program(ZORVA_BIN, args, dir.path()).exit_code, 1) << args;
    // The project is overwritten only after the successful run, since from here on the calibration
    // refuses this folder's project.
    dir.write("run.prj", calibration_testing::small_project("REPLACE_VALS vals.txt\n"));
    auto refused = testing_support::run_program(ZORVA_BIN, "-m2 mc.in", dir.path());
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.out.find("card REPLACE_VALS"), std::string::npos) << refused.out;
}

// The same for "-c": a short search exits 0 with its best file; a missing
// input file or a project the calibration refuses exits 1.
TEST_F(CalibrationFolder, SceModeOfTheProgram) {
    // The fourth line carries seven settings. The first, 8, limits the number of function calls,
    // and the fourth, 1, is the number of complexes; the refusal cases further down change exactly
    // these two.
    dir.write("sce.in", "run.prj\npairs.txt\nobs.txt\n8 3 0.01 1 5 1 1\n0 0 0 0 0 0\n0.1 0.01 0.2\n");
    auto ok = testing_support::run_program(ZORVA_BIN, "-c sce.in", dir.path());
    EXPECT_EQ(ok.exit_code, 0) << ok.out;
    EXPECT_TRUE(dir.exists("best.out"));
    EXPECT_NE(ok.out.find("The best results of the SCE calibration after "), std::string::npos) << ok.out;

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
    struct Case {
        const char* what;
        const char* mask;   // nullptr: no mask file
        const char* pairs;  // the replace-parameter file
        const char* first_failure;
    };
    const Case cases[] = {
        {"missing mask", nullptr, "1\n[ROUGH] \"%.4lf\"\n",
         "Error: Unable to open watershed mask file.\n  (File: mask.asc)\n"},
        {"tag the project does not hold", "north: 20\nsouth: 0\neast: 20\nwest: 0\nrows: 2\ncols: 2\n1 1\n1 1\n",
         "1\n[OTHER] \"%.4lf\"\n", "Error: unable to match replace pair: MANNING_N [ROUGH]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.file("mask.asc"));
        if (c.mask) dir.write("mask.asc", c.mask);
        dir.write("pairs.txt", c.pairs);
        // The result files of the previous case are deleted, so the checks on log rows and on the
        // absent best.out speak about this case only.
        for (const char* name : {"best.out", "log_file_p0.log", "log_file.txt"})
            std::filesystem::remove(dir.file(name));

        auto mc = testing_support::run_program(ZORVA_BIN, "-m3 mc.in", dir.path());
        EXPECT_EQ(mc.exit_code, 1) << mc.out;
        const std::string said = "Error: all 3 runs of the Monte Carlo calibration failed, so it has no best result";
        // The later searches start at this position, because a run may already have printed the
        // same failure text on its own; only the copy in the closing report counts.
        const auto at = mc.out.find(said);
        ASSERT_NE(at, std::string::npos) << mc.out;
        EXPECT_NE(mc.out.find("The first failed run stopped with:\n", at), std::string::npos) << mc.out;
        EXPECT_NE(mc.out.find(c.first_failure, at), std::string::npos) << mc.out;
        EXPECT_EQ(mc.out.find("Best objective function value"), std::string::npos) << mc.out;
        // Failed runs are logged too: three trials leave three rows.
        EXPECT_EQ(numbers_by_line(dir.read("log_file_p0.log")).size(), 3u);
        EXPECT_FALSE(dir.exists("best.out"));

        auto sce = testing_support::run_program(ZORVA_BIN, "-c sce.in", dir.path());
        EXPECT_EQ(sce.exit_code, 1) << sce.out;
        EXPECT_NE(sce.out.find("runs of the SCE calibration failed, so it has no best result"), std::string::npos)
            << sce.out;
        // If the heading is missing, the inner search gives npos, and a search starting there
        // finds nothing, so this check also fails when the heading is absent.
        EXPECT_NE(sce.out.find(c.first_failure, sce.out.find("The first failed run stopped with:\n")),
                  std::string::npos)
            << sce.out;
        EXPECT_EQ(sce.out.find("The best results of the SCE calibration"), std::string::npos) << sce.out;
        EXPECT_FALSE(dir.exists("best.out"));
    }

    // The searches above ran in this same folder; with the old log gone, its absence at the end
    // shows that the refused search never started one.
    std::filesystem::remove(dir.file("log_file.txt"));
    dir.write("sce.in", "none.prj\npairs.txt\nobs.txt\n8 3 0.01 1 5 1 1\n0 0 0 0 0 0\n0.1 0.01 0.2\n");
    auto absent = testing_support::run_program(ZORVA_BIN, "-c sce.in", dir.path());
    EXPECT_EQ(absent.exit_code, 1);
    EXPECT_NE(
        absent.out.find("Error: the project file none.prj named in the SCE input file sce.in cannot be opened.\n"),
        std::string::npos)
        << absent.out;
    EXPECT_FALSE(dir.exists("log_file.txt"));
    EXPECT_FALSE(dir.exists("best.out"));
}

// Six tasks started together, each in its own folder, draw their first
// sample apart: their seeds (clock + process id) differ by a few units only.
TEST_F(CalibrationFolder, TasksStartedTogetherDrawApart) {
    constexpr int tasks = 6;
    std::vector<std::unique_ptr<testing_support::TempDir>> folders;
    for (int k = 0; k < tasks; ++k) {
        // Every task gets a copy of the fixture's input files, as tasks sharing one folder would
        // be refused by the calibration lock and would share one log.
        folders.push_back(std::make_unique<testing_support::TempDir>());
        for (const char* name : {"mask.asc", "elev.asc", "run.prj", "pairs.txt", "obs.txt"})
            folders.back()->write(name, dir.read(name));
        folders.back()->write("mc.in", "run.prj\npairs.txt\nobs.txt\n1\n0.05 0.40\n");
    }
    std::vector<std::thread> started;
    // The vector has its full size before the threads start and each thread writes only its own
    // element, so no lock is needed. The value -1 marks a task that gave no exit code.
    std::vector<int> status(tasks, -1);
    for (int k = 0; k < tasks; ++k)
        started.emplace_back([&, k] {
            status[static_cast<std::size_t>(k)] =
                testing_support::run_program(ZORVA_BIN, "-m1 mc.in", folders[static_cast<std::size_t>(k)]->path())
                    .exit_code;
        });
    // All threads must have ended before the exit codes and the folders' logs are read.
    for (std::thread& t : started) t.join();
    std::vector<double> first;
    for (int k = 0; k < tasks; ++k) {
        ASSERT_EQ(status[static_cast<std::size_t>(k)], 0) << "task " << k;
        const auto log = numbers_by_line(folders[static_cast<std::size_t>(k)]->read("log_file_p0.log"));
        ASSERT_EQ(log.size(), 1u);
        first.push_back(log[0][1]);
    }
    // Sorting puts equal draws side by side for adjacent_find and the extremes at the two ends.
    // The spread must exceed 0.1 x 0.35 = 0.035; for six uniform draws the chance of less is 6 x
    // 0.1^5 - 5 x 0.1^6, about 0.000055.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(std::adjacent_find(first.begin(), first.end()), first.end());
    // Six uniform draws span less than a tenth of the range once in some 18,000 starts.
    EXPECT_GT(first.back() - first.front(), 0.1 * (0.40 - 0.05))
        << first.front() << " to " << first.back();
}

// Two calibrations in one folder would mix their logs: the second is refused
// naming the first, whose lock stays. A lock whose process has ended is stale.
TEST_F(CalibrationFolder, SecondCalibrationInTheFolderIsRefused) {
    dir.write("mc.in", "run.prj\npairs.txt\nobs.txt\n1\n0.01 0.2\n");
    dir.write("sce.in", "run.prj\npairs.txt\nobs.txt\n8 3 0.01 1 5 1 1\n0 0 0 0 0 0\n0.1 0.01 0.2\n");
    // The lock line is a process id followed by the command. The test's own id is used because
    // this process is certain to be alive while the program checks it.
    const std::string held = std::to_string(::getpid()) + " zorva -c sce.in\n";
    dir.write("zorva_calibration.lock", held);
    for (const char* args : {"-m2 mc.in", "-c sce.in"}) {
        auto refused = testing_support::run_program(ZORVA_BIN, args, dir.path());
        EXPECT_EQ(refused.exit_code, 1) << args;
        EXPECT_NE(refused.out.find("Error: another calibration is running in this folder (process " +
                                   std::to_string(::getpid()) + ": zorva -c sce.in); it holds the lock file "
                                   "zorva_calibration.lock."),
                  std::string::npos)
            << refused.out;
        // The refusal has to come before either kind of calibration opens its log, and it must
        // leave the holder's lock unchanged to the byte.
        EXPECT_FALSE(dir.exists("log_file_p0.log"));
        EXPECT_FALSE(dir.exists("log_file.txt"));
        EXPECT_EQ(dir.read("zorva_calibration.lock"), held);
    }

    // Left by a killed process: no process has this id (above the kernel's limit).
    dir.write("zorva_calibration.lock", "2147483000 zorva -m9 mc.in\n");
    // The stale lock does not block the run: both trials are logged, and the lock is gone once the
    // program has ended.
    auto ran = testing_support::run_program(ZORVA_BIN, "-m2 mc.in", dir.path());
    EXPECT_EQ(ran.exit_code, 0) << ran.out;
    EXPECT_EQ(numbers_by_line(dir.read("log_file_p0.log")).size(), 2u);
    EXPECT_FALSE(dir.exists("zorva_calibration.lock"));
}

// A stop whose message the run printed itself keeps that message for the
// trial log and the failure report.
TEST_F(CalibrationFolder, PrintedStopMessageIsKept) {
    std::string project = calibration_testing::small_project();
    // The grid files span 20 m over 2 cells, which makes 10 m cells, so a grid size of 12 makes
    // every trial fail. The lengths 11 and 12 cover exactly the replaced text, the second
    // including its line break.
    project.replace(project.find("GRIDSIZE 10"), 11, "GRIDSIZE 12");
    // Without this card the run prints its stop message itself, which is the situation under test.
    project.replace(project.find("SUPER_QUIET\n"), 12, "");
    dir.write("run.prj", project);
    dir.write("mc.in", "run.prj\npairs.txt\nobs.txt\n1\n0.01 0.2\n");
    auto mc = testing_support::run_program(ZORVA_BIN, "-m2 mc.in", dir.path());
    EXPECT_EQ(mc.exit_code, 1) << mc.out;
    const std::string message = "The grid size specified in the project file: 12.0000 m differs from\n";
    const auto at = mc.out.find("The first failed run stopped with:\n");
    ASSERT_NE(at, std::string::npos) << mc.out;
    // The closing report must repeat the text itself instead of pointing back to the earlier
    // output.
    EXPECT_EQ(mc.out.find("(its message is printed above)"), std::string::npos) << mc.out;
    EXPECT_NE(mc.out.find(message + "the north-south dimension", at), std::string::npos) << mc.out;
    // The trial log puts the two-line message on one line, with " / " where the line break was,
    // next to the 1e30 objective given to a failed trial.
    const std::string hmle = dir.read("0_hmle.dat");
    EXPECT_NE(hmle.find("Trial objective set to 1.000000e+030: the model run failed: The grid size specified in "
                        "the project file: 12.0000 m differs from / the north-south dimension"),
              std::string::npos)
        << hmle;
    EXPECT_FALSE(dir.exists("zorva_calibration.lock"));
}

// A refused SCE-UA calibration leaves the report of an earlier one.
TEST_F(CalibrationFolder, RefusedSceKeepsTheEarlierReport) {
    const std::string earlier = "the report of an earlier search\n";
    struct Case {
        const char* what;
        const char* input;  // nullptr: no input file
        const char* message;
    };
    // The last two cases differ from a valid input in one number each: a call limit of 2 in place
    // of 8, and 0 complexes in place of 1.
    const Case cases[] = {
        {"no input file", nullptr, "Can't open SCE input file sce.in"},
        {"short count line", "run.prj\npairs.txt\nobs.txt\n8 3 0.01\n", "The first line must have 7 parameters"},
        {"project missing", "none.prj\npairs.txt\nobs.txt\n8 3 0.01 1 5 1 1\n0 0 0 0 0 0\n0.1 0.01 0.2\n",
         "the project file none.prj named in the SCE input file sce.in cannot be opened"},
        {"observations missing", "run.prj\npairs.txt\nnone.txt\n8 3 0.01 1 5 1 1\n0 0 0 0 0 0\n0.1 0.01 0.2\n",
         "unable to open the observation file"},
        {"fewer runs than points", "run.prj\npairs.txt\nobs.txt\n2 3 0.01 1 5 1 1\n0 0 0 0 0 0\n0.1 0.01 0.2\n",
         "maximum number of function calls less than the number of points"},
        {"no valid complexes", "run.prj\npairs.txt\nobs.txt\n8 3 0.01 0 5 1 1\n0 0 0 0 0 0\n0.1 0.01 0.2\n",
         "NUMBER OF COMPLEXES IN INITIAL POPULATION 0 IS NOT A VALID CHOICE"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir.file("sce.in"));
        if (c.input) dir.write("sce.in", c.input);
        // The marker text is written afresh for each case, so a report overwritten in one case
        // cannot affect the next.
        dir.write("sce_output.dat", earlier);
        auto sce = testing_support::run_program(ZORVA_BIN, "-c sce.in", dir.path());
        EXPECT_EQ(sce.exit_code, 1) << c.what << "\n" << sce.out;
        EXPECT_NE(sce.out.find(c.message), std::string::npos) << c.what << "\n" << sce.out;
        EXPECT_EQ(dir.read("sce_output.dat"), earlier) << c.what;
    }
    // A search that starts writes its report, the set-up warnings first.
    dir.write("sce.in", "run.prj\npairs.txt\nobs.txt\n8 30 0.01 1 5 1 1\n0 0 0 0 0 0\n0.1 0.01 0.2\n");
    auto ok = testing_support::run_program(ZORVA_BIN, "-c sce.in", dir.path());
    EXPECT_EQ(ok.exit_code, 0) << ok.out;
    const std::string report = dir.read("sce_output.dat");
    // Position 0 proves two things: the earlier text was replaced, not appended to, and the
    // warning precedes the search banner. The second setting, 30 where the other inputs have 3,
    // brings the warning about, yet the search still runs and exits 0.
    EXPECT_EQ(report.find(" **WARNING** THE NUMBER OF SHUFFLING LOOPS"), 0u) << report;
    EXPECT_NE(report.find("ENTER THE SHUFFLED COMPLEX EVOLUTION GLOBAL SEARCH\n"), std::string::npos) << report;
}

}  // namespace
