// A run stopped through the stop file and resumed with "/r" from its restart
// file ends with the same estimates as a run that was never interrupted.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "estimation_test_support.h"

namespace {

using toolbox_test::ControlSpec;
using toolbox_test::script_spec;
using toolbox_test::ScriptModel;

// Shared by both tests, so the restart without a file uses the same settings as the run that is
// stopped and resumed.
ControlSpec exponential_spec() {
    std::vector<double> y;
    // The added term cycles through 0, 0.01 and -0.01 for x = 1, 2 and 3, so the best fit keeps a
    // small phi above zero.
    for (int x = 1; x <= 8; ++x) y.push_back(10.0 * std::exp(-0.3 * x) + 0.01 * ((x % 3) - 1));
    ControlSpec spec = script_spec({"a none relative 1.0 0.01 100.0 g1 1.0 0.0 1",
                                    "b none relative 2.0 0.001 5.0 g1 1.0 0.0 1"},
                                   ScriptModel::observations(y));
    spec.rstfle = "restart";
    spec.noptmax = 40;
    spec.stops = "0.0001 4 10 0.00001 4";
    return spec;
}

TEST(ToolboxEstimationRestart, StoppedAndRestartedRunEndsWithTheSameEstimates) {
    const ControlSpec spec = exponential_spec();
    ScriptModel whole({"a", "b"}, "a * exp(-b * x)", 8);
    const auto uninterrupted = whole.run(spec);
    ASSERT_EQ(uninterrupted.exit_code, 0) << uninterrupted.out;
    EXPECT_FALSE(whole.dir.exists("case.rst")) << "removed before the final run";

    const int total = whole.runs();
    // Keeps the two stopping points apart and well after the first run: a total of 21 would give
    // 10 and 16.
    ASSERT_GT(total, 20);
    for (const int stop_at : {total / 2, total - 5}) {
        SCOPED_TRACE(stop_at);
        // Runs at the start of each model run. The count lives in a file, so it goes on after the
        // restart, and the equality test holds for one run only. The resumed program is therefore
        // not stopped again.
        const std::string prologue = "n=$(cat count 2>/dev/null || echo 0); n=$((n+1)); echo $n > count\n"
                                     "if [ \"$n\" = " + std::to_string(stop_at) + " ]; then echo 1 > pest.stp; fi\n";
        ScriptModel parts({"a", "b"}, "a * exp(-b * x)", 8, prologue);
        const auto stopped = parts.run(spec);
        EXPECT_EQ(stopped.exit_code, 1) << "a stopped run did not finish";
        // The run that creates the stop file is completed, and no further run may follow it.
        EXPECT_EQ(parts.runs(), stop_at);
        ASSERT_TRUE(parts.dir.exists("case.rst"));
        // The stop file of the first part is still in the folder; unless start-up removes it, the
        // resumed run would end at once.
        const auto resumed = parts.run(spec, "case.pst /r");
        ASSERT_EQ(resumed.exit_code, 0) << resumed.out;
        EXPECT_FALSE(parts.dir.exists("case.rst"));
        EXPECT_NE(parts.dir.read("case.rec").find(".....RESTART....."), std::string::npos);
        for (const char* name : {"a", "b"}) {
            EXPECT_NEAR(parts.value(name), whole.value(name), 1e-6 * std::fabs(whole.value(name))) << name;
        }
        // Stricter in form than the tolerance above: the six printed decimals must agree character
        // for character.
        EXPECT_EQ(parts.dir.read("case.par"), whole.dir.read("case.par"));
    }
}

TEST(ToolboxEstimationRestart, RestartWithoutARestartFileFails) {
    ScriptModel m({"a", "b"}, "a * exp(-b * x)", 8);
    // No earlier run took place in this folder, so there is nothing to resume even though the
    // control file asks for restart files.
    const auto run = m.run(exponential_spec(), "case.pst /r");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.out.find("Error opening the restart file.\nPossibly previous run was not halted prematurely."),
              std::string::npos)
        << run.out;
    EXPECT_EQ(m.runs(), 0);
}

}  // namespace
