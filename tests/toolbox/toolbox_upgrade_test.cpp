// Tests of the upgrade step and its neighbours on small hand-made systems:
// the bounded application (holding, freezing, re-solving), the lambda
// sequence and stop tests, the Broyden update, the guards for 0/0, and the
// statistics and parameter-file writers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "support/test_support.h"
#include "toolbox/estimation/lambda_steps.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/estimation/reports.h"
#include "toolbox/estimation/sensitivity.h"
#include "toolbox/estimation/statistics.h"
#include "toolbox/estimation/stop_tests.h"
#include "toolbox/estimation/upgrade_bounds.h"
#include "toolbox/estimation/upgrade_vector.h"
#include "toolbox_test_fixture.h"

namespace {

using namespace toolbox;
using testing_support::console_of;
using toolbox_test::ControlSpec;

// A control record with its upgrade system; J, X and SIMVAL are set by the test.
struct System {
    ControlRecord r;
    bool reg = false;
    int rows = 0;
    IntVector list;
    DoubleMatrix J, X, N;
    DoubleVector Q, Qp;

    // Brings the record to the state the upgrade step expects. Parameters are counted and ties set
    // before r.NADJ sizes the list and the matrices, and the weights are filled last, into vectors
    // that need rows and NPRIOR.
    System(const ControlSpec& spec, bool regularisation) : reg(regularisation) {
        EXPECT_EQ(toolbox_test::read_control(r, spec.text()), 0);
        CountParameterKinds(r);
        SetTiedParameters(r);
        list = ivector(1, r.NADJ);
        ListAdjustableParameters(r, list);
        rows = JacobianRows(r, reg);
        J = double_matrix(1, rows, 1, r.NADJ);
        X = double_matrix(1, r.NPRIOR, 1, r.NADJ);
        N = double_matrix(1, r.NADJ, 1, r.NADJ);
        Q = dvector(1, rows);
        Qp = dvector(1, r.NPRIOR);
        FillWeights(r, reg, Q, Qp);
    }
    // Forms the normal matrix from J, X and the weights as they stand at the call, so a test fills
    // J and X first; a later change to them needs a new call.
    UpgradeSystem sys() {
        FormNormalMatrix(r, J, rows, Q, X, Qp, reg, N);
        return UpgradeSystem{J, rows, Q, X, Qp, reg, N};
    }
    Parameter& p(int i) { return r.params[static_cast<std::size_t>(i)]; }
};

// One parameter a (bounds -10..1) and one observation y1 = 1 with J = 1.
ControlSpec one_parameter() {
    ControlSpec s;
    s.params = {"a none relative 0.5 -10.0 1.0 g1 1.0 0.0 1"};
    s.obs = {"y1 1.0 1.0 heads"};
    return s;
}

TEST(ToolboxUpgrade, BoundedApplicationHoldsAndFreezesAtBounds) {
    // PARVAL plus the step is held against the upper bound 1. In the second case 0.5 + 0.75 = 1.25
    // passes it, so the value stops at 1 and the step shrinks to 0.5 without freezing. Freezing
    // needs a parameter that is already at the bound (ATUPPER = 1) and a step that leads out. A
    // step of 5e-9 is within the tolerance of 1e-8, so it is set to 0 and nothing freezes.
    const struct {
        const char* what;
        double value;
        int at_upper;
        double residual;  // OBSVAL - SIMVAL: the sign of the descent direction
        double step;
        double value_after;
        double step_after;
        int frozen;
        const char* message;
    } cases[] = {
        {"inside", 0.2, 0, 1.0, 0.3, 0.5, 0.3, 0, ""},
        {"passes the bound the first time", 0.5, 0, 1.0, 0.75, 1.0, 0.5, 0, ""},
        {"at the bound, both out", 1.0, 1, 1.0, 0.5, 1.0, 0.5,
         1, "      parameter \"a\" frozen: gradient and update vectors out of bounds\n"},
        {"at the bound, gradient inside", 1.0, 1, -1.0, 0.5, 1.0, 0.5,
         1, "      parameter \"a\" frozen: update vectors out of bounds\n"},
        {"at the bound, within 1e-8", 1.0, 1, -1.0, 5e-9, 1.0, 0.0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        System s(one_parameter(), false);
        s.J[1][1] = 1.0;
        s.p(1).PARVAL = c.value;
        s.p(1).ATUPPER = c.at_upper;
        // OBSVAL is 1, so this makes the residual the one in the table; with J = 1 a positive
        // residual pulls a upward, out of the bound, and a negative one downward, inside.
        s.r.obs[1].SIMVAL = 1.0 - c.residual;
        DoubleVector u = dvector(1, 1);
        u[1] = c.step;
        testing_support::TempDir dir;
        std::FILE* rec = std::fopen(dir.file("rec").c_str(), "w");
        const UpgradeSystem sys = s.sys();
        const std::string printed = console_of([&] { ApplyUpgradeWithBounds(sys, s.r, u, s.list, rec); });
        std::fclose(rec);
        EXPECT_DOUBLE_EQ(s.p(1).PARVAL, c.value_after);
        EXPECT_DOUBLE_EQ(u[1], c.step_after);
        EXPECT_EQ(s.p(1).FROZEN, c.frozen);
        EXPECT_EQ(s.r.NFROZEN, c.frozen);
        EXPECT_EQ(printed, c.message);
        EXPECT_EQ(dir.read("rec"), c.message);
    }
}

TEST(ToolboxUpgrade, StretchedStepThatPassesBothLowerBoundsEndsOnThem) {
    // y = a x / (b + x) on x = 1..12 from a = 3.895158, b = 10.093501, with the
    // forward-difference Jacobian at 1 % and lambda 1.25: the damped step is
    // stretched about 47 times to the linear optimum along it, (-4.4514,
    // -20.1674) by an independent calculation, which passes both lower bounds
    // (0.001). Both parameters end on their bounds, held but not frozen.
    const double observed[] = {0.8024, 1.1429, 1.3333, 1.4545, 1.5385, 1.6000,
                               1.6471, 1.6842, 1.7143, 1.7391, 1.7600, 1.7778};
    const double start[] = {3.895158, 10.093501};
    ControlSpec spec;
    spec.lambdas = "1.25 2.0 0.3 0.03 10";
    spec.params = {"a none relative 3.895158 0.001 1000 g1 1.0 0.0 1",
                   "b none relative 10.093501 0.001 1000 g1 1.0 0.0 1"};
    spec.obs.clear();
    for (int x = 1; x <= 12; ++x) {
        spec.obs.push_back("y" + std::to_string(x) + " " + std::to_string(observed[x - 1]) + " 1.0 heads");
    }
    System s(spec, false);
    const auto model = [](double a, double b, int x) { return a * x / (b + x); };
    for (int x = 1; x <= 12; ++x) {
        const double base = model(start[0], start[1], x);
        s.r.obs[static_cast<std::size_t>(x)].SIMVAL = base;
        const double da = 0.01 * start[0];
        const double db = 0.01 * start[1];
        // The divisor is the increment that a double really holds after the addition, not da,
        // which can differ from it by rounding.
        s.J[x][1] = (model(start[0] + da, start[1], x) - base) / ((start[0] + da) - start[0]);
        s.J[x][2] = (model(start[0], start[1] + db, x) - base) / ((start[1] + db) - start[1]);
    }
    DoubleVector u = dvector(1, 2);
    const UpgradeSystem sys = s.sys();
    // The order matters: the first call gives the damped direction in u, and the second scales
    // that same u to the best length for the linearised model.
    UpgradeVector(sys, s.r, u);
    OptimumUpgradeLength(sys, s.r, u);
    // Added to the start, these steps give about -0.556 for a and -10.07 for b, both below the
    // lower bound 0.001.
    EXPECT_NEAR(u[1], -4.45140613, 1e-6);
    EXPECT_NEAR(u[2], -20.16735371, 1e-5);
    const std::string printed = console_of([&] { ApplyUpgradeWithBounds(sys, s.r, u, s.list, nullptr); });
    EXPECT_EQ(printed, "");
    for (int k = 1; k <= 2; ++k) {
        // The bound itself must be stored, not start plus step, which could miss it by rounding;
        // hence the exact comparison.
        EXPECT_EQ(s.p(k).PARVAL, 0.001) << k;
        EXPECT_EQ(s.p(k).ATLOWER, 1) << k;
        EXPECT_EQ(s.p(k).FROZEN, 0) << k;
        EXPECT_DOUBLE_EQ(u[k], 0.001 - start[k - 1]) << k;
    }
    EXPECT_EQ(s.r.NFROZEN, 0);
}

TEST(ToolboxUpgrade, RegularisedResolveKeepsTheFrozenParametersPriorTerms) {
    // y1 = a is observed as 0; the prior says a + b = 3 (weight factor 1).
    // b sits at its upper bound 1 and is frozen there, so the re-solve for a
    // minimises a^2 + (3 - a - 1)^2: a = 1.
    ControlSpec spec;
    spec.mode = "regularisation";
    spec.params = {"a none relative 0.0 -10.0 10.0 g1 1.0 0.0 1", "b none relative 1.0 -10.0 1.0 g1 1.0 0.0 1"};
    spec.obs_groups = {"heads", "regul"};
    spec.obs = {"y1 0.0 1.0 heads"};
    spec.prior = {"p1 1.0 * a + 1.0 * b = 3.0 1.0 regul"};
    spec.regularisation = "1 1 1 1.0 1 1 1 1";
    spec.lambdas = "0.0 2.0 0.3 0.03 10";
    System s(spec, true);
    s.J[1][1] = 1.0;
    // Both coefficients of the prior equation a + b = 3 are 1; in this mode they go into X, not
    // into further rows of J.
    s.X[1][1] = s.X[1][2] = 1.0;
    s.r.obs[1].SIMVAL = 0.0;
    // b counts as already at its bound, so a step outward freezes it and does not just hold it
    // there.
    s.p(2).ATUPPER = 1;
    DoubleVector u = dvector(1, 2);
    const UpgradeSystem sys = s.sys();
    UpgradeVectorReg(sys, s.r, u);
    // Without bounds a = 0 fits the observation and b = 3 then fits the prior exactly, which is a
    // step of 2 for b from its value 1.
    EXPECT_NEAR(u[1], 0.0, 1e-12);
    EXPECT_NEAR(u[2], 2.0, 1e-12);
    const std::string printed = console_of([&] { ApplyUpgradeWithBoundsReg(sys, s.r, u, s.list, nullptr); });
    // The descent direction, taken with b at its upgraded value, points inside.
    EXPECT_EQ(printed, "      parameter \"b\" frozen: update vectors out of bounds\n");
    // If the re-solve dropped the frozen b from the prior equation, it would minimise a^2 + (3 -
    // a)^2 and end at 1.5.
    EXPECT_NEAR(s.p(1).PARVAL, 1.0, 1e-12);
    EXPECT_EQ(s.p(2).PARVAL, 1.0);
    EXPECT_EQ(u[2], 0.0);
}

TEST(ToolboxUpgrade, ZeroOverZeroLengthAndEmptySensitivityAreGuarded) {
    ControlSpec spec = one_parameter();
    spec.obs = {"y1 1.0 0.0 heads"};  // no weighted row
    System s(spec, false);
    s.J[1][1] = 1.0;
    DoubleVector u = dvector(1, 1);
    u[1] = 0.25;
    const UpgradeSystem sys = s.sys();
    // With the weight 0 both sums of the length ratio are zero. The step is then left as it is at
    // 0.25, instead of becoming NaN.
    std::string printed = console_of([&] { OptimumUpgradeLength(sys, s.r, u); });
    EXPECT_EQ(u[1], 0.25);
    EXPECT_NE(printed.find("its length is not optimised"), std::string::npos);
    printed = console_of([&] { ReportInsensitiveParameters(s.r, s.J, s.X, s.list, nullptr); });
    EXPECT_EQ(s.p(1).NOEFFECT, 1);
    EXPECT_EQ(s.p(1).COMPSENS, 0.0);
    EXPECT_EQ(printed, "   Parameter \"a\" has no effect on observations.\n");
}

TEST(ToolboxUpgrade, ScreeningGivesEachColumnItsCompositeSensitivity) {
    // Observation and prior rows, one of each unweighted; the screening reads
    // J by rows and must give every column exactly its own composite sensitivity.
    ControlSpec spec;
    spec.params = {"a none relative 1.0 -10.0 10.0 g1 1.0 0.0 1", "b none relative 1.0 -10.0 10.0 g1 1.0 0.0 1",
                   "c none relative 1.0 -10.0 10.0 g1 1.0 0.0 1"};
    spec.obs = {"y1 1.0 0.3 heads", "y2 1.0 0.0 heads", "y3 1.0 1.7 heads"};
    spec.prior = {"p1 1.0 * a + 2.0 * b = 3.0 0.7 heads", "p2 1.0 * c = 1.0 0.0 heads",
                  "p3 3.0 * b + 1.0 * c = 2.0 1.1 heads"};
    System s(spec, false);
    // Rows 1 to 3 belong to the observations and 4 to 6 to the prior. Rows 2 and 5 have weight 0,
    // and the 5.0 in row 2 would stand out if it were counted.
    const double j[6][3] = {{0.1, -2.0, 1e-3}, {5.0, 5.0, 5.0}, {1.0 / 3, 7.0, -1e-9},
                            {1.0, 2.0, 0.0},   {0.0, 0.0, 1.0}, {0.0, 3.0, 1.0}};
    for (int i = 1; i <= 6; ++i) {
        for (int k = 1; k <= 3; ++k) s.J[i][k] = j[i - 1][k - 1];
    }
    console_of([&] { ReportInsensitiveParameters(s.r, s.J, s.X, s.list, nullptr); });
    for (int k = 1; k <= 3; ++k) {
        int n = 0;
        // Exact equality leaves no room for another order of summation that rounds differently; n
        // counts the weighted rows 1, 3, 4 and 6.
        EXPECT_EQ(s.p(k).COMPSENS, CompositeSensitivity(s.r, s.J, s.X, k, nullptr, n)) << k;
        EXPECT_EQ(n, 4);
    }
    // The terms are squares of weight times J: (0.3 * 1e-3)^2, (1.7 * 1e-9)^2, 0 and (1.1 * 1)^2 =
    // 1.21; the root divided by 4 is about 0.275.
    EXPECT_NEAR(s.p(3).COMPSENS, std::sqrt(0.09e-6 + 1.7 * 1.7 * 1e-18 + 1.21) / 4, 1e-15);
    EXPECT_EQ(s.r.NNOEFFECT, 0);
}

TEST(ToolboxUpgrade, LambdaSequenceAndBroydenUpdate) {
    System s(one_parameter(), false);
    s.r.RLAMBDA1 = 10.0;
    s.r.RLAMFAC = 2.0;
    DoubleVector history = dvector(1, 3);
    double previous = 10.0;
    int reversal = 0;
    history[1] = 5.0;
    NextLambda(10.0, previous, reversal, 5.0, history, 1, s.r);
    EXPECT_EQ(s.r.RLAMBDA1, 5.0);
    history[2] = 6.0;  // phi rose with the smaller lambda: turn above the start
    // The turn gives 10 * 2 = 20, from the starting lambda, and not 5 * 2 = 10, which has been
    // tried; reversal records it.
    NextLambda(10.0, previous, reversal, 6.0, history, 2, s.r);
    EXPECT_EQ(s.r.RLAMBDA1, 20.0);
    EXPECT_EQ(reversal, 1);

    // The parameter moved by 0.5 and the simulated value by 4 - 3 = 1, while J = 0 predicted no
    // change. The update closes that gap: 1 * 0.5 / 0.5^2 = 2.
    s.J[1][1] = 0.0;
    s.p(1).PARVALPREV = 0.5;
    s.p(1).PARVAL = 1.0;
    s.r.obs[1].SIMVAL = 3.0;
    s.r.obs[1].SIMTRIAL = 4.0;
    BroydenUpdate(s.r, s.J, s.X, s.list);
    EXPECT_DOUBLE_EQ(s.J[1][1], 2.0);
}

TEST(ToolboxUpgrade, LambdaStopRules) {
    ControlSpec spec;
    ControlRecord r;
    ASSERT_EQ(toolbox_test::read_control(r, spec.text()), 0);  // NUMLAM 10, PHIRATSUF 0.3, PHIREDLAM 0.03
    // The starting phi is 100. A phi of 20 is below 0.3 * 100 and ends the search; from 50 to 49
    // the relative reduction is 0.02, under 0.03; from 50 to 40 it is 0.2, so the search goes on.
    // selected is the number of the lambda with the lowest phi, from 1, or 0 for another try.
    const struct {
        const char* what;
        std::vector<double> phi;
        int selected;
        const char* message;
    } cases[] = {
        {"phi below 0.3 of the start",
         {50.0, 20.0},
         2,
         "No more lambdas: phi is less than 0.300000 of starting phi\n\n"},
        {"rising after two: try another", {50.0, 60.0}, 0, ""},
        {"rising after three", {50.0, 40.0, 45.0}, 2, "No more lambdas: phi rising\n\n"},
        {"small reduction",
         {50.0, 49.0},
         2,
         "No more lambdas: relative phi reduction between lambdas less than 0.030000\n\n"},
        {"going on", {50.0, 40.0}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DoubleVector phi = dvector(1, 10);
        for (std::size_t i = 0; i < c.phi.size(); ++i) phi[static_cast<long>(i) + 1] = c.phi[i];
        // -1 is no valid outcome, so the test also shows that 0 is written when the search goes
        // on.
        int selected = -1;
        const std::string printed = console_of(
            [&] { TestLambdaStop(nullptr, 100.0, static_cast<int>(c.phi.size()), phi, r, selected); });
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(printed, c.message);
    }
}

TEST(ToolboxUpgrade, ConvergenceOnZeroPhiAndRelativeChangeFromZero) {
    ControlRecord r;
    ASSERT_EQ(toolbox_test::read_control(r, ControlSpec{}.text()), 0);
    DoubleVector history = dvector(1, 3);
    history[1] = 0.0;
    int converged = 0;
    const std::string printed =
        console_of([&] { TestConvergence(nullptr, 1, 0, 0, history, 0.0, 0.0, r, converged, 7); });
    EXPECT_EQ(converged, 1);
    EXPECT_EQ(printed, "Optimization complete: the objective function equals zero\nTotal Model Calls:\t7\n");
    // From 0 no relative change exists, so the absolute change is used; otherwise it is relative
    // to the old value, |1 - 2| / 2 = 0.5.
    EXPECT_EQ(ParameterChange(0.0, 1e-9), 1e-9);
    EXPECT_EQ(ParameterChange(0.0, 0.0), 0.0);
    EXPECT_EQ(ParameterChange(2.0, 1.0), 0.5);
}

TEST(ToolboxStatistics, StudentTDegreesOfFreedomAndSingularity) {
    // Between table entries the value is interpolated: 35 lies midway between 30 (2.042) and 40
    // (2.021), which gives 2.0315. Very large counts give the normal value 1.96.
    for (const auto& [d, t] : {std::pair{1, 12.706}, {30, 2.042}, {35, 2.0315}, {90, 1.99}, {9999999, 1.96}}) {
        double got = 0.0;
        StudentT95(d, got);
        EXPECT_NEAR(got, t, 1e-12) << d;
    }
    double unchanged = 0.0;
    StudentT95(0, unchanged);
    EXPECT_EQ(unchanged, 0.0);

    ControlSpec spec;
    spec.params = {"a none r 1 -10 10 g1 1 0 1", "b none r 1 -10 10 g1 1 0 1"};
    spec.obs = {"y1 1 1.0 heads", "y2 1 1.0 heads", "y3 1 0.0 heads"};
    System s(spec, false);
    s.J[1][1] = 1.0;
    s.J[2][1] = 1.0;
    DoubleMatrix K = double_matrix(1, 2, 1, 2);
    int flag = 0;
    CovarianceMatrix(s.J, s.Q, 1.0, K, s.r, flag);
    EXPECT_EQ(flag, statistics_no_freedom) << "two weighted observations, two parameters";
    // The third weight gives 3 - 2 = 1 degree of freedom, so the calculation gets past that check
    // and fails on b's column instead. Q holds its own values of the weights and has to be
    // refilled.
    s.r.obs[3].WEIGHT = 1.0;
    FillWeights(s.r, false, s.Q, s.Qp);
    flag = 0;
    CovarianceMatrix(s.J, s.Q, 1.0, K, s.r, flag);
    EXPECT_EQ(flag, statistics_singular) << "b has a zero column";

    testing_support::TempDir dir;
    std::FILE* rec = std::fopen(dir.file("rec").c_str(), "w");
    s.r.NOPTMAX = 3;
    WriteOptimisationResults(rec, 1.0, K, K, K, s.Q, s.r, statistics_no_freedom);
    std::fclose(rec);
    const std::string text = dir.read("rec");
    EXPECT_NE(text.find("Covariance matrix and parameter confidence intervals cannot be determined:\n"
                        "No degrees of freedom"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("95 percent"), std::string::npos);
}

TEST(ToolboxReports, ParameterFileIsReplacedNotOverwrittenInPlace) {
    testing_support::TempDir dir;
    ControlSpec spec;
    spec.params = {"a none r 123456.5 -1e9 1e9 g1 1 0 1", "b none r -98765.25 -1e9 1e9 g1 1 0 1"};
    ControlRecord r;
    ASSERT_EQ(toolbox_test::read_control(r, spec.text()), 0);
    const std::string name = dir.file("case.par").string();
    std::FILE* par = std::fopen(name.c_str(), "w");
    WriteParameterFile(par, name, r);
    r.params[1].PARVAL = 1.0;
    r.params[2].PARVAL = 2.0;
    // The second text is shorter than the first, 9 characters a line against 14 with the line
    // ends, so leftover bytes would show behind it if the file were not cut.
    WriteParameterFile(par, name, r);
    std::fclose(par);
    EXPECT_EQ(dir.read("case.par"), "1.000000\n2.000000\n");
}

}  // namespace
