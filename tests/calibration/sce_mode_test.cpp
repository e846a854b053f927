// The "-c" mode: a search through the mode's own calls ends with the best
// point on the console and in "best.out"; a calibration that cannot start
// fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/calibration/calibration_modes.h"
#include "model/calibration/sce_control.h"
#include "sce_test_support.h"
#include "support/test_support.h"

namespace {

using sce_testing::count_lines;
using sce_testing::InScratchFolder;
using testing_support::console_of;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// After the three file names come the run limit, kstop, the tolerance, the number of complexes,
// the seed, a flag and the number of parameters, here 2. The last two lines give start, lower and
// upper value per parameter, so the minimum at 1.25 and 0.03 lies inside both ranges.
const char* const control_text =
    "project.prj\nreplace.txt\nobs.txt\n"
    "3000 5 0.0001 3 11 1 2\n0 0 0 0 0 0\n"
    "1.0 0.0 2.0\n0.05 0.01 0.1\n";

TEST(SceMode, BestPointAndRunCountReachBestOut) {
    InScratchFolder here;
    here.dir().write("sce.in", control_text);
    here.dir().write("project.prj", "");  // must open; the objective here makes no run
    int calls = 0;
    std::string seen_names;
    zorva::sce_mode_calls hooks;
    hooks.read_observations = [](zorva::obs_record& obs, const std::string& name) {
        obs.obs_count = name == "obs.txt" ? 1 : 0;
        return obs.obs_count == 1 ? 1 : -1;
    };
    // Parameters are numbered from 1, so x[0] plays no part. The replace name arrives before the
    // project name, the reverse of their order in the control file.
    hooks.objective = [&](const std::string& replace, const std::string& project, const std::vector<double>& x,
                          zorva::obs_record& obs, int n) {
        ++calls;
        seen_names = replace + " " + project + " " + std::to_string(obs.obs_count) + " " + std::to_string(n);
        return (x[1] - 1.25) * (x[1] - 1.25) + (x[2] - 0.03) * (x[2] - 0.03);
    };
    int result = -1;
    const std::string out = console_of([&] { result = zorva::run_sce_mode("sce.in", hooks); });
    EXPECT_EQ(result, 0) << out;
    EXPECT_EQ(seen_names, "replace.txt project.prj 1 2");
    const std::string best = here.dir().read("best.out");
    // With no newline, npos + 1 wraps to 0 and the substring is empty, so a missing heading fails
    // here. This heading lacks the word "after" that the console line has.
    EXPECT_EQ(best.substr(0, best.find('\n') + 1),
              "The best results of the SCE calibration " + std::to_string(calls) + " runs:\n");
    EXPECT_TRUE(has(out, "The best results of the SCE calibration after " + std::to_string(calls) + " runs:\n"));
    EXPECT_EQ(count_lines(here.dir().read("log_file.txt")), calls);
    double a = 0.0;
    double b = 0.0;
    // Reading starts just past the heading, where the two parameters stand in control file order.
    ASSERT_EQ(std::sscanf(best.c_str() + best.find('\n') + 1, "%lf %lf", &a, &b), 2);
    EXPECT_NEAR(a, 1.25, 0.001);
    EXPECT_NEAR(b, 0.03, 0.001);
    const std::string report = here.dir().read("sce_output.dat");
    EXPECT_TRUE(has(report, "ENTER THE SHUFFLED COMPLEX EVOLUTION GLOBAL SEARCH\n")) << report;
    EXPECT_TRUE(has(report, " *** PRINT THE FINAL PARAMETER ESTIMATE AND ITS CRITERION VALUE ***\n"));
}

TEST(SceMode, CalibrationThatCannotStartFails) {
    struct Case {
        const char* what;
        const char* control;  // nullptr: no input file
        bool observations_read;
        const char* message;
    };
    // The second case gives four of the seven values. In the last, 3 complexes of 2 * 2 + 1 = 5
    // points make a population of 15, above the run limit of 10.
    const Case cases[] = {
        {"input file missing", nullptr, true, "Can't open SCE input file sce.in\n"},
        {"bad control file", "project.prj\nreplace.txt\nobs.txt\n3000 5 0.0001\n", true,
         "Error: unable to successfully run the SCE method\n"},
        {"observation file unreadable", control_text, false,
         "Error: unable to open the observation file for reading or problem while reading it.\n"},
        {"run limit below the population", "p\nr\no\n10 5 0.0001 3 11 1 2\n0 0 0 0 0 0\n1 0 2\n1 0 2\n", true,
         "Error: maximum number of function calls less than the number of points\n"},
    };
    for (const Case& t : cases) {
        // A new folder per case keeps files of an earlier case from hiding or causing a failure.
        InScratchFolder here;
        if (t.control) here.dir().write("sce.in", t.control);
        // Both project names used by the cases exist, so a missing project cannot be what fails.
        here.dir().write("project.prj", "");
        here.dir().write("p", "");
        zorva::sce_mode_calls hooks;
        const bool read = t.observations_read;
        hooks.read_observations = [read](zorva::obs_record&, const std::string&) { return read ? 1 : -1; };
        hooks.objective = [](const std::string&, const std::string&, const std::vector<double>&, zorva::obs_record&,
                             int) { return 1.0; };
        // Starts at 0 because the expected value is 1.
        int result = 0;
        const std::string out = console_of([&] { result = zorva::run_sce_mode("sce.in", hooks); });
        EXPECT_EQ(result, 1) << t.what;
        EXPECT_TRUE(has(out, t.message)) << t.what << "\n" << out;
        EXPECT_FALSE(here.dir().exists("best.out")) << t.what;
    }
}

}  // namespace
