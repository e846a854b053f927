// Tests of the Jacobian's trial values, settings check, partial recomputation
// with Broyden updates and progress text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "toolbox/estimation/jacobian.h"
#include "toolbox/estimation/model_run.h"
#include "toolbox/estimation/perturbation.h"
#include "toolbox_test_fixture.h"

namespace {

using namespace toolbox;
using toolbox_test::ControlSpec;
using toolbox_test::ShellModel;

// For a log parameter the value and the bounds are given as log10 numbers, so 2.0 stands for 100.
// The at-bound marks are not worked out from the value: a case at a bound must set them itself.
Parameter param(const char* trans, double v, double lb, double ub, int at_upper = 0, int at_lower = 0) {
    Parameter p;
    p.PARNME = "p";
    p.PARTRANS = trans;
    p.PARVAL = v;
    p.PARLBND = lb;
    p.PARUBND = ub;
    p.ATUPPER = at_upper;
    p.ATLOWER = at_lower;
    return p;
}

TEST(ToolboxJacobian, ForwardTrialValues) {
    // The step is 1 per cent of the value's size, or 0.01 when the value is 0. From 5.0 with upper
    // bound 5.02 the step up to 5.05 does not fit, so the trial is 4.95. With the lower bound at
    // 4.99 that 4.95 is raised to 4.99. A log parameter steps in its natural value: 2.0 means 100,
    // which goes to 101, and the trial is log10 of that.
    const struct {
        const char* what;
        Parameter p;
        double t;
    } cases[] = {
        {"zero, inside the bounds", param("none", 0.0, -1, 1), 0.01},
        {"zero at the upper bound", param("none", 0.0, -1, 0, 1), -0.01},
        {"past the upper bound", param("none", 5.0, 0, 5.02), 4.95},
        {"negative value", param("none", -4.0, -10, 10), -3.96},
        {"at the upper bound, raised to the lower", param("none", 5.0, 4.99, 5.0, 1), 4.99},
        {"log parameter", param("log", 2.0, 0, 4), std::log10(101.0)},
        {"log parameter at the upper bound", param("log", 2.0, 0, 2, 1), std::log10(99.0)},
        // Below 1e-8 the same relative step applies (never a jump to log 2 or -2).
        {"tiny log parameter", param("log", -10.0, -12, 0), std::log10(1e-10 + 0.01e-10)},
        {"tiny log parameter at the upper bound", param("log", -10.0, -12, -10, 1), std::log10(1e-10 - 0.01e-10)},
        // A trial value equal to the value (lower bound at 0) takes the other side.
        {"lower bound holds the downward step", param("none", 0.0, 0.0, 1.0, 1), 0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double t = 0.0;
        ASSERT_TRUE(ForwardTrialValue(c.p, t));
        EXPECT_DOUBLE_EQ(t, c.t);
        // A trial equal to the value would leave the difference quotient with a zero divisor.
        EXPECT_NE(t, c.p.PARVAL);
    }
    // With both bounds at 0 neither 0.01 nor -0.01 fits. One per cent of 4.9e-324, the smallest
    // positive double, rounds to 0, so a step either way gives the value back.
    double t = 0.0;
    // Both sides fail: the bounds hold the value in place.
    EXPECT_FALSE(ForwardTrialValue(param("none", 0.0, 0.0, 0.0, 1), t));
    // A step lost to rounding on both sides.
    EXPECT_FALSE(ForwardTrialValue(param("none", 4.9e-324, -1, 1), t));
}

TEST(ToolboxJacobian, ThreePointValues) {
    // The two points lie on either side of the value, or both on one side when a bound is in the
    // way: at 5.0 with lower bound 4.98 the point 4.95 is out of range, so 5.1 and 5.05 are used.
    // Their order is checked too, and t1 is not always the nearer one: it is the farther here, but
    // the nearer (4.95, then 4.9) close to the upper bound.
    const struct {
        const char* what;
        Parameter p;
        double t1, t2;
    } cases[] = {
        {"central", param("none", 2.0, 0, 10), 2.02, 1.98},
        {"zero central", param("none", 0.0, -1, 1), 0.01, -0.01},
        {"at the upper bound", param("none", 2.0, 0, 2, 1), 1.98, 1.96},
        {"at the lower bound", param("none", 0.0, 0, 2, 0, 1), 0.01, 0.02},
        {"near the upper bound", param("none", 5.0, 0, 5.02), 4.95, 4.9},
        {"near the lower bound", param("none", 5.0, 4.98, 10), 5.1, 5.05},
        {"log central", param("log", 2.0, 0, 4), std::log10(101.0), std::log10(99.0)},
        {"tiny log at the lower bound", param("log", -10.0, -10, 0, 0, 1), std::log10(1.01e-10), std::log10(1.02e-10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double t1 = 0.0;
        double t2 = 0.0;
        ASSERT_TRUE(ThreePointValues(c.p, t1, t2));
        EXPECT_DOUBLE_EQ(t1, c.t1);
        EXPECT_DOUBLE_EQ(t2, c.t2);
    }
}

TEST(ToolboxJacobian, SettingsAreCheckedAtStartUp) {
    // In the group text the fifth word is FORCEN and the last is DERMTHD; in the broyden text the
    // first number is BROYDEN and the last is NPARRECALC. Method names are case-sensitive:
    // Parabolic is refused where parabolic passes.
    const struct {
        const char* what;
        const char* group;
        const char* broyden;
        const char* message;
    } cases[] = {
        {"unknown FORCEN", "g1 relative 0.01 0.0 always_4 2.0 parabolic", "0 0 0.5 0", "FORCEN \"always_4\""},
        {"unknown DERMTHD", "g1 relative 0.01 0.0 switch 2.0 Parabolic", "0 0 0.5 0", "DERMTHD \"Parabolic\""},
        {"BROYDEN 2", "g1 relative 0.01 0.0 switch 2.0 parabolic", "2 0 0.5 0", "BROYDEN must be 0 or 1, not 2"},
        {"NPARRECALC too large", "g1 relative 0.01 0.0 switch 2.0 parabolic", "1 0 0.5 3", "NPARRECALC must lie"},
        {"group not listed", "g9 relative 0.01 0.0 switch 2.0 parabolic", "0 0 0.5 0",
         "which is not a parameter group"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ControlSpec spec;
        spec.groups = {c.group};
        spec.broyden = c.broyden;
        ControlRecord r;
        // Reading the control text succeeds with these settings; the refusal has to come from the
        // check below.
        ASSERT_EQ(toolbox_test::read_control(r, spec.text()), 0);
        CountParameterKinds(r);
        testing::internal::CaptureStdout();
        EXPECT_EQ(CheckDerivativeSettings(r), 1);
        EXPECT_NE(testing::internal::GetCapturedStdout().find(c.message), std::string::npos);
    }
}

TEST(ToolboxJacobian, OnlyTheGroupsOfAdjustableParametersAreChecked) {
    ControlSpec spec;
    // g2 holds only a fixed parameter; g3 no parameter; g1 takes forward
    // differences only, so its DERMTHD is never used.
    spec.groups = {"g1 relative 0.01 0.0 always_2 2.0 none", "g2 relative 0.01 0.0 bogus 2.0 bogus",
                   "g3 relative 0.01 0.0 bogus 2.0 bogus"};
    // c names g9, which is not listed at all. That passes because c is fixed.
    spec.params = {"a none relative 2.0 -10.0 10.0 g1 1.0 0.0 1", "b fixed relative 1.0 0.0 10.0 g2 1.0 0.0 1",
                   "c fixed relative 1.0 0.0 10.0 g9 1.0 0.0 1"};
    ControlRecord r;
    ASSERT_EQ(toolbox_test::read_control(r, spec.text()), 0);
    CountParameterKinds(r);
    const std::string printed = testing_support::console_of([&r] { EXPECT_EQ(CheckDerivativeSettings(r), 0); });
    EXPECT_EQ(printed, "");
}

TEST(ToolboxJacobian, ProgressTextIsErasedByBackspaces) {
    // The text after the number has 16 characters, so 9 needs 1 + 16 = 17 backspaces and 1000
    // needs 20. They bring the cursor back to the start of the count, and the next count is
    // written over it. From five digits on nothing is printed.
    for (const auto& [count, backspaces] : {std::pair{9, 17}, {10, 18}, {999, 19}, {1000, 20}}) {
        testing::internal::CaptureStdout();
        PrintJacobianProgress(count);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::to_string(count) + " runs completed." + std::string(static_cast<std::size_t>(backspaces), '\b'));
    }
    testing::internal::CaptureStdout();
    PrintJacobianProgress(10000);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Runs one Jacobian call of the shell model with J preset to -7 and returns
// the parameters whose column changed, and the announced run count.
std::string recomputed(ShellModel& m, int iteration, int& rotation, std::string& announced) {
    IntVector list = ivector(1, m.r.NADJ);
    ListAdjustableParameters(m.r, list);
    DoubleMatrix J = double_matrix(1, m.r.NOBS, 1, m.r.NADJ);
    for (int j = 1; j <= m.r.NOBS; ++j) {
        // -7 marks a column as untouched. The check below looks at the first observation only, so
        // a derivative that came out as exactly -7 there would be taken for a column not
        // recomputed.
        for (int k = 1; k <= m.r.NADJ; ++k) J[j][k] = -7.0;
    }
    int runs = 0;
    testing::internal::CaptureStdout();
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a string. rotation belongs to the caller and carries the place of the
    // next block from call to call.
    EXPECT_EQ(CalculateJacobian(m.r, list, m.names, J, runs, 0, m.templates, m.instructions, iteration, rotation), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    announced = out.substr(0, out.find('\n'));
    std::string changed;
    for (int k = 1; k <= m.r.NADJ; ++k) {
        // list maps column k to an index in params, which differs from k once a fixed parameter
        // lies in between.
        if (J[1][k] != -7.0) changed += m.r.params[static_cast<std::size_t>(list[k])].PARNME;
    }
    return changed;
}

TEST(ToolboxJacobian, BroydenUpdatesRecomputeSuccessiveBlocks) {
    ControlSpec spec = ShellModel::default_spec();
    // The last number, NPARRECALC, makes later iterations recompute two columns each. The fixed f
    // takes no part, so the columns are a, b, c, d and e.
    spec.broyden = "1 0 0.5 2";
    spec.params = {"a none relative 2.0 -10.0 10.0 g1 1.0 0.0 1", "f fixed relative 1 0 10 g1 1.0 0.0 1",
                   "b log factor 100.0 1.0 10000.0 g1 1.0 0.0 1", "c none relative 1 0 10 g1 1.0 0.0 1",
                   "d none relative 1 0 10 g1 1.0 0.0 1", "e none relative 1 0 10 g1 1.0 0.0 1"};
    ShellModel m;
    ASSERT_EQ(m.start(spec), 0);
    int total = 0;
    // The derivatives are differences from the outputs at the current values, so those outputs
    // must be in slot_current before the first call.
    ASSERT_EQ(RunModel(m.r, m.names, slot_current, slot_current, m.templates, m.instructions, total), 0);
    int rotation = 0;
    std::string announced;
    EXPECT_EQ(recomputed(m, 1, rotation, announced), "abcde");
    EXPECT_EQ(announced, "Calculating Jacobian matrix: running model 5 times ...");
    EXPECT_EQ(recomputed(m, 2, rotation, announced), "ab");
    EXPECT_EQ(announced, "Calculating Jacobian matrix: running model 2 times ...");
    EXPECT_EQ(recomputed(m, 3, rotation, announced), "cd");
    // The block wraps round: after c and d only e is left, so a joins it. The result reads ae
    // because the columns are scanned in list order.
    EXPECT_EQ(recomputed(m, 4, rotation, announced), "ae");
    // With no recomputed parameters a later iteration announces no run.
    m.r.NPARRECALC = 0;
    m.r.PHIRATIO = 0.4;
    EXPECT_EQ(recomputed(m, 5, rotation, announced), "");
    EXPECT_EQ(announced, "Calculating Jacobian matrix: running model 0 times ...");
}

TEST(ToolboxJacobian, BestFitIsRefusedWhenUsed) {
    ControlSpec spec = ShellModel::default_spec();
    // always_3 is needed here, since a group that takes forward differences only never uses its
    // DERMTHD. The set-up accepts best_fit; the refusal comes from CalculateJacobian.
    spec.groups[1] = "g2 relative 0.01 0.0 always_3 2.0 best_fit";
    ShellModel m;
    ASSERT_EQ(m.start(spec), 0);
    int total = 0;
    ASSERT_EQ(RunModel(m.r, m.names, slot_current, slot_current, m.templates, m.instructions, total), 0);
    IntVector list = ivector(1, m.r.NADJ);
    ListAdjustableParameters(m.r, list);
    DoubleMatrix J = double_matrix(1, m.r.NOBS, 1, m.r.NADJ);
    int rotation = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(CalculateJacobian(m.r, list, m.names, J, total, 0, m.templates, m.instructions, 1, rotation), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("does not support the 'best_fit' method"), std::string::npos);
}

}  // namespace
