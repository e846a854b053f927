// End-to-end tests of the estimation mode with shell-script models whose true
// parameters are known: a linear model (estimates, phi, confidence limits and
// covariance against an independent weighted least-squares solution), a
// nonlinear exponential model from a far start, a log-transformed and a tied
// parameter, a parameter held at its bound, and NOPTMAX 0 and -1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "estimation_test_support.h"

namespace {

using toolbox_test::ControlSpec;
using toolbox_test::script_spec;
using toolbox_test::ScriptModel;

// The numbers on the line that follows the first line starting with `marker`
// (after `skip` further lines), after its first word.
std::vector<double> row_numbers(const std::string& text, const std::string& marker, int skip) {
    // Callers check the size of the result before they index it, because a missing marker or a row
    // of another shape gives a different count.
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line) && line.rfind(marker, 0) != 0) {
    }
    // Reads skip + 1 lines, so 0 gives the line right after the marker. Below the covariance
    // marker comes a heading line, so 1 gives the row of a and 2 the row of b.
    for (int k = 0; k <= skip; ++k) std::getline(in, line);
    std::istringstream row(line);
    std::string word;
    row >> word;
    std::vector<double> values;
    // Stops at the first word that is not a number, or at the end of the line.
    for (double v = 0; row >> v;) values.push_back(v);
    return values;
}

// Formats a value as one line of the parameter file, with six decimals: 2.5 becomes "2.500000" and
// a line end.
std::string fixed6(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%f\n", v);
    return text;
}

double number_after(const std::string& text, const std::string& marker) {
    const std::size_t at = text.find(marker);
    // A missing marker gives -1, which a sum of squares cannot be, so the comparison with phi then
    // fails instead of throwing.
    return at == std::string::npos ? -1.0 : std::stod(text.substr(at + marker.size()));
}

// y = a x + b x^2 at x = 1..6 with noise; weights 1 except y3.
const std::vector<double> kNoise = {0.1, -0.2, 0.15, 0.05, -0.1, 0.12};
// Weights multiply residuals before squaring, so the third observation counts four times in the
// sums below.
const std::vector<double> kWeights = {1.0, 1.0, 2.0, 1.0, 1.0, 1.0};

std::vector<double> linear_data() {
    std::vector<double> y;
    // The true values are a = 3 and b = 2, and the noise list starts at index 0 while x starts at
    // 1. For x = 2 this gives 6 + 8 - 0.2 = 13.8.
    for (int x = 1; x <= 6; ++x) y.push_back(3.0 * x + 2.0 * x * x + kNoise[static_cast<std::size_t>(x - 1)]);
    return y;
}

TEST(ToolboxEstimationEndToEnd, LinearModelTakesOneGaussNewtonStepAndMatchesLeastSquares) {
    const std::vector<double> y = linear_data();
    // Independent weighted least squares: N = [s2 s3; s3 s4], rhs = [t1 t2].
    double s2 = 0, s3 = 0, s4 = 0, t1 = 0, t2 = 0;
    // Builds the normal equations directly from the data. With the squared weight of 4 at x = 3,
    // s2 = 118, s3 = 522 and s4 = 2518, so the determinant below is 118 * 2518 - 522 * 522 =
    // 24640.
    for (int x = 1; x <= 6; ++x) {
        const double w2 = std::pow(kWeights[static_cast<std::size_t>(x - 1)], 2);
        const double yx = y[static_cast<std::size_t>(x - 1)];
        s2 += w2 * x * x;
        s3 += w2 * x * x * x;
        s4 += w2 * x * x * x * x;
        t1 += w2 * x * yx;
        t2 += w2 * x * x * yx;
    }
    const double det = s2 * s4 - s3 * s3;
    // Cramer's rule for the symmetric two by two system, which needs no code from the toolbox.
    const double a = (s4 * t1 - s3 * t2) / det;
    const double b = (s2 * t2 - s3 * t1) / det;
    double phi = 0;
    for (int x = 1; x <= 6; ++x) {
        const double r =
            (y[static_cast<std::size_t>(x - 1)] - a * x - b * x * x) * kWeights[static_cast<std::size_t>(x - 1)];
        phi += r * r;
    }
    const double scale = phi / 4.0;  // nu = 6 observations - 2 parameters
    // The covariance is the inverse of N times the residual variance. Inverting a two by two
    // matrix swaps the diagonal, which is why the variance of a uses s4 and that of b uses s2, and
    // it turns the sign of s3.
    const double Kaa = scale * s4 / det, Kbb = scale * s2 / det, Kab = -scale * s3 / det;

    // A linear model has a quadratic phi, so one undamped step reaches the minimum from any start
    // that the bounds do not cut short. The three starts must therefore give the same answer.
    for (const char* start : {"-7.0 -20.0", "1.0 1.0", "9.0 0.5"}) {
        SCOPED_TRACE(start);
        ScriptModel m({"a", "b"}, "a * x + b * x * x", 6);
        std::istringstream starts(start);
        std::string a0, b0;
        starts >> a0 >> b0;
        ControlSpec spec = script_spec({"a none relative " + a0 + " -50 50 g1 1.0 0.0 1",
                                        "b none relative " + b0 + " -50 50 g1 1.0 0.0 1"},
                                       ScriptModel::observations(y, kWeights));
        spec.noptmax = 1;
        // The leading zero is the starting lambda. A positive one would damp the step, and a
        // single iteration would then stop short of the minimum.
        spec.lambdas = "0.0 2.0 0.3 0.03 10";
        const auto run = m.run(spec);
        ASSERT_EQ(run.exit_code, 0) << run.out;
        // Initial run, two Jacobian runs, one lambda, the final run.
        EXPECT_EQ(m.runs(), 5);
        EXPECT_NEAR(m.value("a"), a, 1e-6 * std::fabs(a));
        EXPECT_NEAR(m.value("b"), b, 1e-6 * std::fabs(b));
        const std::string rec = m.dir.read("case.rec");
        EXPECT_NEAR(number_after(rec, "Sum of squared weighted residuals (ie phi)\t\t: "), phi, 1e-5 * phi);
        // Student's t for two-sided 95 percent limits with the 4 degrees of freedom counted above.
        const double t = 2.776;
        const std::vector<double> ra = row_numbers(rec, "                 value             lower limit", 0);
        ASSERT_EQ(ra.size(), 3u) << rec;
        EXPECT_NEAR(ra[0], a, 1e-6);
        EXPECT_NEAR(ra[1], a - t * std::sqrt(Kaa), 2e-6);
        EXPECT_NEAR(ra[2], a + t * std::sqrt(Kaa), 2e-6);
        const std::vector<double> ka = row_numbers(rec, "Parameter covariance matrix ----->", 1);
        const std::vector<double> kb = row_numbers(rec, "Parameter covariance matrix ----->", 2);
        ASSERT_EQ(ka.size(), 2u) << rec;
        ASSERT_EQ(kb.size(), 2u) << rec;
        EXPECT_NEAR(ka[0], Kaa, 1e-6);
        EXPECT_NEAR(ka[1], Kab, 1e-6);
        EXPECT_NEAR(kb[1], Kbb, 1e-6);
        // The parameter file must hold the same values as the model's last input, which shows that
        // the final run was made with the reported estimates.
        EXPECT_EQ(m.dir.read("case.par"), fixed6(m.value("a")) + fixed6(m.value("b")));
    }
}

// y = a exp(-b x) at x = 1..8, a = 10, b = 0.3.
std::vector<double> exponential_data() {
    std::vector<double> y;
    // There is no noise, so the best fit is exactly a = 10 and b = 0.3 and phi can fall to zero.
    for (int x = 1; x <= 8; ++x) y.push_back(10.0 * std::exp(-0.3 * x));
    return y;
}

TEST(ToolboxEstimationEndToEnd, NonlinearModelsConvergeFromFarStarts) {
    // Both rows start at a = 1 or 2 and b = 2, where exp(-b x) has almost vanished for the larger
    // x (about 1e-7 at x = 8). The outputs there hardly react to the parameters, which makes the
    // first steps hard.
    const struct {
        const char* what;
        const char* a_row;
        const char* b_row;
    } cases[] = {
        {"as they are", "a none relative 1.0 0.01 100.0 g1 1.0 0.0 1", "b none relative 2.0 0.001 5.0 g1 1.0 0.0 1"},
        {"log-transformed", "a log relative 2.0 0.01 100.0 g1 1.0 0.0 1", "b log relative 2.0 0.001 5.0 g1 1.0 0.0 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptModel m({"a", "b"}, "a * exp(-b * x)", 8);
        ControlSpec spec = script_spec({c.a_row, c.b_row}, ScriptModel::observations(exponential_data()));
        spec.noptmax = 40;
        spec.stops = "0.0001 4 10 0.00001 4";
        const auto run = m.run(spec);
        ASSERT_EQ(run.exit_code, 0) << run.out;
        EXPECT_NEAR(m.value("a"), 10.0, 1e-5);
        EXPECT_NEAR(m.value("b"), 0.3, 1e-6);
        EXPECT_NE(m.dir.read("case.rec").find("Optimization complete:"), std::string::npos);
    }
}

TEST(ToolboxEstimationEndToEnd, TiedParameterKeepsItsRatio) {
    // c is tied to a at the ratio of their starting values (0.5), so y = a exp(-b x) + 0.5 a x.
    std::vector<double> y;
    for (int x = 1; x <= 8; ++x) y.push_back(10.0 * std::exp(-0.3 * x) + 5.0 * x);
    ScriptModel m({"a", "b", "c"}, "a * exp(-b * x) + c * x", 8);
    // The starts 4.0 and 2.0 fix the ratio at 0.5. When a moves to 10, c must follow to 5, the
    // slope used in the data above.
    ControlSpec spec = script_spec({"a none relative 4.0 0.01 100.0 g1 1.0 0.0 1",
                                    "b none relative 1.0 0.001 5.0 g1 1.0 0.0 1",
                                    "c tied relative 2.0 0.0 100.0 g1 1.0 0.0 1"},
                                   ScriptModel::observations(y));
    // The tied parameter comes first and the one it follows second.
    spec.ties = {"c a"};
    spec.noptmax = 40;
    spec.stops = "0.0001 4 4 0.00001 4";
    const auto run = m.run(spec);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_NEAR(m.value("a"), 10.0, 1e-5);
    EXPECT_NEAR(m.value("b"), 0.3, 1e-6);
    EXPECT_NEAR(m.value("c"), 5.0, 1e-5);
    EXPECT_NE(m.dir.read("case.rec").find("Tied parameters ----->\n\nc              "), std::string::npos);
}

TEST(ToolboxEstimationEndToEnd, ParameterHeldAtItsBoundAndTheRestFitted) {
    // The data want a = 3; its upper bound 2.5 holds it, and b fits the rest.
    const std::vector<double> y = linear_data();
    // With a fixed at 2.5 one unknown is left, so b is the sum of x^2 (y - 2.5 x) over the sum of
    // x^4. That is 4773.77 / 2275, about 2.098: b rises above its true value of 2 to make up for
    // the low a.
    double num = 0, den = 0;
    for (int x = 1; x <= 6; ++x) {
        num += x * x * (y[static_cast<std::size_t>(x - 1)] - 2.5 * x);
        den += std::pow(x, 4);
    }
    ScriptModel m({"a", "b"}, "a * x + b * x * x", 6);
    ControlSpec spec = script_spec({"a none relative 1.0 -50 2.5 g1 1.0 0.0 1",
                                    "b none relative 1.0 -50 50 g1 1.0 0.0 1"},
                                   ScriptModel::observations(y));
    spec.noptmax = 30;
    spec.stops = "0.00001 4 4 0.000001 4";
    const auto run = m.run(spec);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    // Compared exactly, because a held parameter must sit on its bound and not merely near it; 2.5
    // has an exact binary form.
    EXPECT_EQ(m.value("a"), 2.5);
    EXPECT_NEAR(m.value("b"), num / den, 1e-6);
    EXPECT_NE(m.dir.read("case.rec").find("parameter \"a\" frozen"), std::string::npos) << m.dir.read("case.rec");
}

TEST(ToolboxEstimationEndToEnd, NoptmaxZeroAndMinusOne) {
    const std::vector<double> y = linear_data();
    for (const int noptmax : {0, -1}) {
        SCOPED_TRACE(noptmax);
        ScriptModel m({"a", "b"}, "a * x + b * x * x", 6);
        ControlSpec spec = script_spec({"a none relative 1.0 -50 50 g1 1.0 0.0 1",
                                        "b none relative 1.0 -50 50 g1 1.0 0.0 1"},
                                       ScriptModel::observations(y));
        spec.noptmax = noptmax;
        const auto run = m.run(spec);
        ASSERT_EQ(run.exit_code, 0) << run.out;
        const std::string rec = m.dir.read("case.rec");
        // Neither setting tries a new parameter set, so no lambda may appear in the record.
        EXPECT_EQ(rec.find("Lambda ="), std::string::npos);
        if (noptmax == 0) {
            EXPECT_EQ(m.runs(), 1);
            // This text ends in two full stops and the next one in a single stop before the line
            // end. Neither contains the other, so both lines must be in the record.
            EXPECT_NE(rec.find("No optimisation iterations carried out so Jacobian never calculated..\n"),
                      std::string::npos);
            EXPECT_NE(rec.find("No optimisation iterations carried out so Jacobian never calculated.\n"),
                      std::string::npos);
            EXPECT_EQ(m.dir.read("case.sen"), "");
        } else {
            EXPECT_EQ(m.runs(), 3);  // the initial run and one Jacobian
            EXPECT_NE(rec.find("95 percent confidence limits"), std::string::npos);
            EXPECT_NE(rec.find("Parameter covariance matrix ----->"), std::string::npos);
            EXPECT_NE(m.dir.read("case.sen").find("COMPLETION OF OPTIMISATION PROCESS"), std::string::npos);
        }
        // No step is taken in either case, so the parameter file keeps the starting values.
        EXPECT_EQ(m.dir.read("case.par"), "1.000000\n1.000000\n");
    }
}

TEST(ToolboxEstimationEndToEnd, UnusableLambdaSettingsAreRefusedBeforeAnyRun) {
    // Each row spoils one number and leaves the rest usable: a negative first value, a zero second
    // value and a zero last value.
    for (const char* lambdas : {"-1.0 2.0 0.3 0.03 10", "5.0 0.0 0.3 0.03 10", "5.0 2.0 0.3 0.03 0"}) {
        SCOPED_TRACE(lambdas);
        ScriptModel m({"a", "b"}, "a * x + b * x * x", 6);
        ControlSpec spec = script_spec({"a none relative 1.0 -50 50 g1 1.0 0.0 1",
                                        "b none relative 1.0 -50 50 g1 1.0 0.0 1"},
                                       ScriptModel::observations(linear_data()));
        spec.lambdas = lambdas;
        const auto run = m.run(spec);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.out.find("The lambda settings of the control file cannot be used"), std::string::npos) << run.out;
        // The refusal must come before the initial run, not when the first lambda is needed.
        EXPECT_EQ(m.runs(), 0);
    }
}

}  // namespace
