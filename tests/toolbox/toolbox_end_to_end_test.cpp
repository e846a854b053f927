// End-to-end tests of the model interface with a small shell-script model:
// templates written, the command run, outputs read, phi and a Jacobian
// checked against the script's analytic derivatives, and the stop file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "toolbox/estimation/model_run.h"
#include "toolbox/estimation/objective.h"
#include "toolbox/estimation/stop_file.h"
#include "toolbox/numerics/arrays.h"
#include "toolbox_test_fixture.h"

namespace {

using namespace toolbox;
using toolbox_test::ShellModel;

// Expected output of the script model at one x, worked out apart from the toolbox. With a = 2 and
// b = 100 it gives 102, 404 and 906 for x = 1, 2 and 3, the values that the phi check below uses
// as literals.
double model_y(double a, double b, int x) { return a * x + b * x * x; }

TEST(ToolboxEndToEnd, ModelRunObjectiveAndJacobianMatchTheScript) {
    ShellModel m;
    ASSERT_EQ(m.start(), 0);
    int total_runs = 0;
    ASSERT_EQ(RunModel(m.r, m.names, slot_current, slot_current, m.templates, m.instructions, total_runs), 0);
    EXPECT_EQ(total_runs, 1);
    // The second parameter is held as log10, so its PARVAL of 2.0 must reach the model as 100.
    // Comparing the whole file also pins the number format and the blank line at the end.
    EXPECT_EQ(m.dir.read("model.in"), "a = 2.0000000E+000\nb = 1.0000000E+002\n\n");
    for (int x = 1; x <= 3; ++x) EXPECT_DOUBLE_EQ(m.r.obs[static_cast<std::size_t>(x)].SIMVAL, model_y(2, 100, x));

    double phi = 0.0;
    CalculateMeasurementPhi(m.r, 0, phi);
    // The weight 0.5 multiplies the residual before squaring, so the third term is 423 squared and
    // not half of 846 squared. The sum is 8464 + 139876 + 178929 = 327269.
    const double expected_phi = std::pow(10 - 102.0, 2) + std::pow(30 - 404.0, 2) + std::pow((60 - 906.0) * 0.5, 2);
    EXPECT_DOUBLE_EQ(phi, expected_phi);
    EXPECT_DOUBLE_EQ(m.r.obs_groups[1].GROUPPHI, expected_phi);

    IntVector list = ivector(1, m.r.NADJ);
    ListAdjustableParameters(m.r, list);
    DoubleMatrix J = double_matrix(1, m.r.NOBS, 1, m.r.NADJ);
    int rotation = 0;
    testing::internal::CaptureStdout();
    ASSERT_EQ(CalculateJacobian(m.r, list, m.names, J, total_runs, 0, m.templates, m.instructions, 1, rotation), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("Calculating Jacobian matrix: running model 3 times ...\n", 0), 0u) << printed;
    // The counter carries on from the first run: one forward run for a and two runs for the
    // parabolic b make 1 + 3 = 4. The script's own log is compared next, so a run that was counted
    // but not made would show.
    EXPECT_EQ(total_runs, 4);
    EXPECT_EQ(m.runs_logged(), 4);
    for (int x = 1; x <= 3; ++x) {
        SCOPED_TRACE(x);
        // Forward difference of a linear term: exact up to the output's digits.
        EXPECT_NEAR(J[x][1], x, 1e-9);
        // Parabolic three-point difference in log10(b): d y / d log10(b) = x^2 b ln 10.
        const double analytic = x * x * 100.0 * std::log(10.0);
        // The tolerance is relative because a three-point difference over a step of 1 percent is
        // close to the tangent but not equal to it. For x = 1 the derivative is about 230.26 and
        // the allowed error about 0.023.
        EXPECT_NEAR(J[x][2], analytic, 1e-4 * analytic);
    }
    // The base point is untouched; the perturbed slots hold the second b point.
    EXPECT_DOUBLE_EQ(m.r.params[2].PARVAL, 2.0);
    // The second point lies 1 percent below the base value: 100 - 1 = 99, stored as a logarithm
    // like PARVAL.
    EXPECT_DOUBLE_EQ(m.r.params[2].PARVALSECOND, std::log10(99.0));
}

TEST(ToolboxEndToEnd, ForwardDifferenceOfALogParameterUsesTheOnePercentStep) {
    toolbox_test::ControlSpec spec = ShellModel::default_spec();
    // Gives the group of b the word always_2, so its column comes from one extra run rather than
    // from the three-point parabola of the test above.
    spec.groups[1] = "g2 relative 0.01 0.0 always_2 2.0 parabolic";
    ShellModel m;
    ASSERT_EQ(m.start(spec), 0);
    int total_runs = 0;
    ASSERT_EQ(RunModel(m.r, m.names, slot_current, slot_current, m.templates, m.instructions, total_runs), 0);
    IntVector list = ivector(1, m.r.NADJ);
    ListAdjustableParameters(m.r, list);
    DoubleMatrix J = double_matrix(1, m.r.NOBS, 1, m.r.NADJ);
    int rotation = 0;
    testing::internal::CaptureStdout();
    ASSERT_EQ(CalculateJacobian(m.r, list, m.names, J, total_runs, 0, m.templates, m.instructions, 1, rotation), 0);
    testing::internal::GetCapturedStdout();
    // One step raises b from 100 to 101, so y rises by x squared while log10(b) rises by about
    // 0.00432. The quotient is about 231.4 times x squared, against 230.26 for the true
    // derivative. The tight tolerance therefore accepts the secant and rejects the tangent.
    for (int x = 1; x <= 3; ++x) EXPECT_NEAR(J[x][2], x * x * 1.0 / (std::log10(101.0) - 2.0), 1e-6 * x * x * 231);
}

TEST(ToolboxEndToEnd, CommandSeesFlushedOutputAndLongCommandsAreRefused) {
    ShellModel m;
    m.dir.write("check.sh", "#!/bin/sh\ncp report.txt seen.txt\n");
    std::filesystem::permissions(m.dir.file("check.sh"), std::filesystem::perms::owner_all);
    // The name is relative, as is the one the script copies, so this relies on the scratch folder
    // being the current directory.
    std::FILE* report = std::fopen("report.txt", "w");
    ASSERT_NE(report, nullptr);
    // The stream stays open during the command, so the text may still sit in its buffer. The copy
    // holds it only if open streams are flushed before the command starts.
    std::fputs("written before the run", report);
    EXPECT_EQ(RunModelCommand("./check.sh"), 0);
    std::fclose(report);
    EXPECT_EQ(m.dir.read("seen.txt"), "written before the run");

    testing::internal::CaptureStdout();
    // The two characters of "./" and 98 more make 100, one over the longest command accepted.
    EXPECT_EQ(RunModelCommand("./" + std::string(98, 'x')), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("1 to 99 characters; it holds 100"), std::string::npos);
}

TEST(ToolboxEndToEndDeathTest, StopFileEndsTheRunAfterTheCurrentModelRun) {
    ShellModel m;
    ASSERT_EQ(m.start(), 0);
    int total_runs = 0;
    ASSERT_EQ(RunModel(m.r, m.names, slot_current, slot_current, m.templates, m.instructions, total_runs), 0);
    // Written after the initial run, so that the first run to meet it is the first one of the
    // Jacobian.
    m.dir.write("pest.stp", "1\n");
    IntVector list = ivector(1, m.r.NADJ);
    ListAdjustableParameters(m.r, list);
    DoubleMatrix J = double_matrix(1, m.r.NOBS, 1, m.r.NADJ);
    int rotation = 0;
    // The statement runs in a child process, so the exit does not end the test program. Changes
    // the child makes in memory, such as to total_runs, are lost here, which is why the checks
    // below look at files instead.
    EXPECT_EXIT(CalculateJacobian(m.r, list, m.names, J, total_runs, 0, m.templates, m.instructions, 1, rotation),
                testing::ExitedWithCode(1), "");
    EXPECT_EQ(m.runs_logged(), 2);  // the initial run and the first Jacobian run
    EXPECT_TRUE(m.dir.exists("pest.stp"));
}

}  // namespace
