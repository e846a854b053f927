// End-to-end tests of the estimation mode on models that misbehave: a model
// that stops writing its output file, parameters that cannot be told apart,
// and a trial step that drives the model to a non-finite value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "estimation_test_support.h"

namespace {

using toolbox_test::ControlSpec;
using toolbox_test::script_spec;
using toolbox_test::ScriptModel;

std::vector<double> quadratic_data() {
    std::vector<double> y;
    for (int x = 1; x <= 6; ++x) y.push_back(6.0 * x * x + 0.1 * ((x % 3) - 1));
    return y;
}

// From its third run on the model exits without writing model.out; the
// second run's file must not be read in its place.
TEST(ToolboxEstimationRobustness, AModelThatWritesNoOutputStopsTheRun) {
    const std::string prologue =
        "[ -f runs.log ] && [ $(wc -l < runs.log) -ge 2 ] && { echo run >> runs.log; exit 0; }\n";
    ScriptModel m({"a", "b"}, "a * x + b * x * x", 6, prologue);
    ControlSpec spec = script_spec({"a none relative 1.0 -50 50 g1 1.0 0.0 1",
                                    "b none relative 1.0 -50 50 g1 1.0 0.0 1"},
                                   ScriptModel::observations(quadratic_data()));
    const auto run = m.run(spec);
    EXPECT_EQ(run.exit_code, 1) << run.out;
    EXPECT_NE(run.out.find("Cannot open model output file model.out"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Optimisation complete"), std::string::npos);
    EXPECT_EQ(m.runs(), 3);
}

// y = a x b x: only the product a b is fixed by the data, so the normal
// matrix is singular and no variance exists.
TEST(ToolboxEstimationRobustness, ParametersThatCannotBeToldApartGetNoStatistics) {
    ScriptModel m({"a", "b"}, "a * x * b * x", 6);
    ControlSpec spec = script_spec({"a none relative 2.0 -50 50 g1 1.0 0.0 1",
                                    "b none relative 2.0 -50 50 g1 1.0 0.0 1"},
                                   ScriptModel::observations(quadratic_data()));
    spec.noptmax = 10;
    const auto run = m.run(spec);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const std::string rec = m.dir.read("case.rec");
    EXPECT_NE(rec.find("Covariance matrix and parameter confidence intervals cannot be determined:\n"
                       "Normal matrix singular or not positive definite: the parameter(s) a and b\n"),
              std::string::npos)
        << rec;
    EXPECT_NE(rec.find("Covariance and other statistical matricies cannot be determined:\n"), std::string::npos);
    EXPECT_EQ(rec.find("Parameter covariance matrix"), std::string::npos);
    EXPECT_EQ(rec.find("-1.000000"), std::string::npos);
}

// BoxBOD (NIST), y = b1 (1 - exp(-b2 x)), from its first certified start:
// the second iteration's trials send b2 far below zero and the model writes
// -inf. Those lambdas are rejected, the search goes on with larger ones, and
// the run ends normally with the best parameters.
TEST(ToolboxEstimationRobustness, ANonFiniteTrialRejectsItsLambdaOnly) {
    const std::vector<double> y = {109, 149, 149, 191, 213, 224};
    const std::string xs = "(x < 4 ? x : (x == 4 ? 5 : (x == 5 ? 7 : 10)))";
    ScriptModel m({"b1", "b2"}, "b1 * (1 - exp(-b2 * " + xs + "))", 6);
    ControlSpec spec = script_spec({"b1 none relative 1.0 -1e7 1e7 g1 1.0 0.0 1",
                                    "b2 none relative 1.0 -1e7 1e7 g1 1.0 0.0 1"},
                                   ScriptModel::observations(y));
    spec.noptmax = 50;
    spec.stops = "0.00001 4 6 0.000001 4";
    const auto run = m.run(spec);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const std::string rec = m.dir.read("case.rec");
    EXPECT_NE(rec.find("The model wrote a non-finite value at this lambda's parameters: the lambda is rejected."),
              std::string::npos)
        << rec;
    EXPECT_NE(rec.find("OPTIMIZATION ITERATION NO.\t\t\t\t: 3\n"), std::string::npos);
    EXPECT_NE(rec.find("Optimization complete:"), std::string::npos);
    EXPECT_NE(rec.find("The model has been run one final time using best parameters."), std::string::npos);
}

}  // namespace
