// End-to-end tests of the regularisation mode: prior information pulls the
// estimates toward the prior values as the weight factor says, and the
// reported objective functions add up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "estimation_test_support.h"

namespace {

using toolbox_test::ControlSpec;
using toolbox_test::script_spec;
using toolbox_test::ScriptModel;

// y = a x + b at x = 1..6 from a = 2, b = 1 with noise.
std::vector<double> data() {
    // The entry for x stands at index x - 1, so x = 1 gives 2 + 1 + 0.1 = 3.1.
    const double noise[] = {0.1, -0.2, 0.15, 0.05, -0.1, 0.12};
    std::vector<double> y;
    for (int x = 1; x <= 6; ++x) y.push_back(2.0 * x + 1.0 + noise[x - 1]);
    return y;
}

// The fitted a and b with the two parts of the objective function at that point; regularisation is
// kept without the factor mu^2, which the test multiplies in.
struct Expected {
    double a, b, measurement, regularisation;
};

// Minimises sum (y - a x - b)^2 + mu^2 ((a - 5)^2 + b^2) in closed form.
Expected closed_form(double mu) {
    const std::vector<double> y = data();
    double sxx = 0, sx = 0, sxy = 0, sy = 0;
    for (int x = 1; x <= 6; ++x) {
        sxx += x * x;
        sx += x;
        sxy += x * y[static_cast<std::size_t>(x - 1)];
        sy += y[static_cast<std::size_t>(x - 1)];
    }
    // The prior adds mu^2 to both diagonal terms and 5 mu^2 to the right side of a; b has the
    // prior value 0, so r2 stays sy. For mu = 3 the determinant is 100 * 15 - 21 * 21 = 1059, for
    // mu = 0 it is 91 * 6 - 441 = 105.
    const double m2 = mu * mu;
    const double n11 = sxx + m2, n12 = sx, n22 = 6 + m2;
    const double r1 = sxy + 5.0 * m2, r2 = sy;
    const double det = n11 * n22 - n12 * n12;
    Expected e{(n22 * r1 - n12 * r2) / det, (n11 * r2 - n12 * r1) / det, 0, 0};
    for (int x = 1; x <= 6; ++x) e.measurement += std::pow(y[static_cast<std::size_t>(x - 1)] - e.a * x - e.b, 2);
    e.regularisation = std::pow(e.a - 5.0, 2) + e.b * e.b;
    return e;
}

double number_after(const std::string& text, const std::string& marker) {
    // The last match is taken, because a record may repeat the marker for later iterations. A
    // missing marker gives -1, which no sum of squares can equal, so the comparison of phi fails.
    const std::size_t at = text.rfind(marker);
    return at == std::string::npos ? -1.0 : std::stod(text.substr(at + marker.size()));
}

TEST(ToolboxRegularisation, PriorPullsTheEstimatesAsTheWeightFactorSays) {
    double previous_distance = 1e300;
    // The factors must rise, since each pass requires a smaller distance from the prior values
    // than the pass before.
    for (const double mu : {0.0, 0.5, 3.0}) {
        SCOPED_TRACE(mu);
        ScriptModel m({"a", "b"}, "a * x + b", 6);
        ControlSpec spec = script_spec({"a none relative 1.0 -50 50 g1 1.0 0.0 1",
                                        "b none relative 1.0 -50 50 g1 1.0 0.0 1"},
                                       ScriptModel::observations(data()));
        spec.mode = "regularisation";
        spec.obs_groups = {"obs", "regul"};
        spec.prior = {"p1 1.0 * a = 5.0 1.0 regul", "p2 1.0 * b = 0.0 1.0 regul"};
        // The weight factor is the fourth item; std::to_string writes 0.5 as 0.500000, which is
        // exact for these three values.
        spec.regularisation = "1.0 1.0 0.1 " + std::to_string(mu) + " 1e-10 1e10 1.3 0.01";
        // With lambda 0 the step is undamped, and for a model linear in a and b one such step
        // already lands on the closed-form minimum, hence the tolerance of 1e-6.
        spec.lambdas = "0.0 2.0 0.3 0.03 10";
        spec.noptmax = 2;
        const auto run = m.run(spec);
        ASSERT_EQ(run.exit_code, 0) << run.out;
        const Expected e = closed_form(mu);
        EXPECT_NEAR(m.value("a"), e.a, 1e-6);
        EXPECT_NEAR(m.value("b"), e.b, 1e-6);
        const double distance = std::fabs(m.value("a") - 5.0) + std::fabs(m.value("b"));
        EXPECT_LT(distance, previous_distance);
        previous_distance = distance;

        const std::string rec = m.dir.read("case.rec");
        // The total phi counts the regularisation group with the weight factor squared.
        const double phi = number_after(rec, "Sum of squared weighted residuals (ie phi)\t\t: ");
        EXPECT_NEAR(phi, e.measurement + mu * mu * e.regularisation, 1e-5 * phi + 1e-9);
        EXPECT_NE(rec.find("Regul. fn. ="), std::string::npos);
        EXPECT_NE(rec.find("Re-calculated regularisation weight factor                        =  " +
                           std::string(mu == 0.0 ? "0.000000E+000" : mu == 0.5 ? "5.000000E-001" : "3.000000E+000")),
                  std::string::npos);
        EXPECT_EQ(rec.find("Optimization complete: Maximum number"), std::string::npos);
    }
}

TEST(ToolboxRegularisation, WithoutPriorInformationTheRunFails) {
    ScriptModel m({"a", "b"}, "a * x + b", 6);
    ControlSpec spec = script_spec({"a none relative 1.0 -50 50 g1 1.0 0.0 1",
                                    "b none relative 1.0 -50 50 g1 1.0 0.0 1"},
                                   ScriptModel::observations(data()));
    spec.mode = "regularization";
    const auto run = m.run(spec);
    EXPECT_EQ(run.exit_code, 1);
    // The refusal has to come before the model is started.
    EXPECT_EQ(m.runs(), 0);
}

}  // namespace
