// The radial-basis-function surrogate: interpolation, the side conditions of
// its coefficients, the factorise-once system, the archive's growth and
// predictions, and the "rbf" self-test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "cmaes_test_support.h"
#include "toolbox/numerics/arrays.h"
#include "toolbox/search/cmaes_driver.h"
#include "toolbox/search/rbf_surrogate.h"
#include "toolbox/search/surrogate_archive.h"

namespace {

using namespace toolbox;

// Exercises the surrogate from the bare fit up to the archive and the console self-test. A fit
// turns centres and values into coefficients, with one weight per centre followed by the linear
// tail, and evaluation needs those coefficients together with the same centres. The archive tests
// use functions a linear tail can reproduce, so the right predictions are known without a
// reference solution. The self-test is run on a temporary input stream and judged by its status,
// console text and output file.
TEST(RbfSurrogate, TwoCentresInOneDimensionAreReproduced) {
    ControlRecord r = cmaes_test::record_with(1);
    DoubleMatrix X = double_matrix(1, 2, 1, 1);
    X[1][1] = 0.5;
    X[2][1] = 2.0;
    DoubleVector y = dvector(1, 2);
    y[1] = 3.0;
    y[2] = -1.0;
    // Two weights, one slope and the constant make four coefficients.
    DoubleVector c = dvector(1, 4);
    EXPECT_EQ(RbfFit(X, y, c, 2, r), 0);
    DoubleVector x = dvector(1, 1);
    for (int i = 1; i <= 2; ++i) {
        x[1] = X[i][1];
        EXPECT_NEAR(RbfEvaluate(c, X, x, 2, r), y[i], 1e-12);
    }
}

TEST(RbfSurrogate, InterpolatesWithCoefficientsOrthogonalToTheTail) {
    ControlRecord r = cmaes_test::record_with(2);
    const int n = 12;
    DoubleMatrix X = double_matrix(1, n, 1, 2);
    DoubleVector y = dvector(1, n);
    for (int i = 1; i <= n; ++i) {
        X[i][1] = std::cos(1.7 * i) * i * 0.3;
        X[i][2] = std::sin(0.9 * i) + 0.1 * i;
        y[i] = std::sin(X[i][1]) * std::sin(X[i][2]);
    }
    DoubleVector c = dvector(1, n + 3);
    RbfFit(X, y, c, n, r);
    double sum = 0.0, first = 0.0, second = 0.0;
    for (int i = 1; i <= n; ++i) {
        // These sums are the side conditions on the weights: their total and their first moment in
        // each coordinate must vanish. Without them the n interpolation equations could not fix n
        // + 3 unknowns.
        sum += c[i];
        first += c[i] * X[i][1];
        second += c[i] * X[i][2];
        DoubleVector x = dvector(1, 2);
        x[1] = X[i][1];
        x[2] = X[i][2];
        EXPECT_NEAR(RbfEvaluate(c, X, x, n, r), y[i], 1e-10);
    }
    EXPECT_NEAR(sum, 0.0, 1e-10);
    EXPECT_NEAR(first, 0.0, 1e-10);
    EXPECT_NEAR(second, 0.0, 1e-10);
    // One factorisation serves any number of value vectors.
    RbfSystem system;
    // The factors depend on the centres alone, so factorise must come before solve and need not be
    // repeated when only y changes.
    system.factorise(X, n, 2);
    DoubleVector c2 = dvector(1, n + 3);
    system.solve(y, c2);
    for (int i = 1; i <= n + 3; ++i) EXPECT_NEAR(c2[i], c[i], 1e-12);
    // The fit is linear in the values and a constant lies within the tail, so 2y + 1 doubles the
    // weights and both slopes, and only c[n + 3] also gains the 1.
    for (int i = 1; i <= n; ++i) y[i] = 2.0 * y[i] + 1.0;
    system.solve(y, c2);
    // Doubling the values and adding 1 doubles the weights and moves the constant.
    for (int i = 1; i <= n + 2; ++i) EXPECT_NEAR(c2[i], 2.0 * c[i], 1e-9);
    EXPECT_NEAR(c2[n + 3], 2.0 * c[n + 3] + 1.0, 1e-9);
}

TEST(RbfSurrogate, ArchiveGrowsPastFiveThousandPointsAndPredicts) {
    SurrogateArchive archive(2, 6);
    EXPECT_EQ(archive.threshold(), 3);
    for (int i = 0; i < 6000; ++i) {
        const double x[2] = {std::cos(i * 0.37) * (1 + i % 7), std::sin(i * 0.11) * (1 + i % 5)};
        archive.add(x, 3.0 * x[0] - 2.0 * x[1] + 1.0);
    }
    EXPECT_EQ(archive.stored(), 6000);
    // Rows count from 1, so the next free one after 6000 points is 6001.
    EXPECT_EQ(archive.next_row(), 6001);
    // A plane is predicted exactly by the linear tail.
    std::vector<std::vector<double>> population = {{0.1, 0.2}, {1.0, -1.0}, {-2.0, 0.5}, {0.0, 0.0}, {3, 3}, {1, 2}};
    std::vector<double> predictions(6);
    archive.predict(population, predictions);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_NEAR(predictions[k], 3.0 * population[k][0] - 2.0 * population[k][1] + 1.0, 1e-8);
    }
    // One coordinate needs two points.
    EXPECT_EQ(SurrogateArchive(1, 4).threshold(), 2);
    // The expected thresholds fit N * (N + 1) / 2, as in 10 * 11 / 2 = 55 and 2 * 3 / 2 = 3, with
    // the single coordinate raised from 1 to 2.
    EXPECT_EQ(SurrogateArchive(10, 10).threshold(), 55);
}

// Each candidate is predicted by a fit to the archived points nearest it, so
// a candidate far from the rest of its population is not extrapolated from
// points around the others.
TEST(RbfSurrogate, EachCandidateIsPredictedFromThePointsNearestIt) {
    SurrogateArchive archive(2, 6);
    // A plane on either side of x = 0 but bent across it, so the linear tail is exact only when a
    // fit takes its points from one side.
    const auto f = [](double x, double y) { return std::fabs(x) + y; };
    for (int i = 0; i < 8; ++i) {
        for (const double side : {-5.0, 5.0}) {
            const double x[2] = {side + 0.3 * std::cos(1.3 * i), 0.4 * std::sin(0.7 * i + side)};
            archive.add(x, f(x[0], x[1]));
        }
    }
    // Five candidates sit in the left cluster and one in the right. At (5.0, 0.1) the value is
    // 5.1, whereas the left plane -x + y extended that far would give -4.9.
    std::vector<std::vector<double>> population = {{-5.1, 0.1}, {-4.9, -0.2}, {-5.0, 0.0},
                                                   {-5.2, 0.2}, {-4.8, 0.1}, {5.0, 0.1}};
    std::vector<double> predictions(6);
    archive.predict(population, predictions);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_NEAR(predictions[k], f(population[k][0], population[k][1]), 1e-9) << "candidate " << k;
    }
}

// All points satisfy y = 2x, so the two slopes of the tail cannot be told apart and the system is
// singular. Only NaN is ruled out here; the predicted values themselves are not checked.
TEST(RbfSurrogate, CentresOnOneLineNeverPredictANonNumber) {
    SurrogateArchive archive(2, 4);
    for (int i = 0; i < 3; ++i) {
        const double x[2] = {1.0 * i, 2.0 * i};
        archive.add(x, i * i);
    }
    std::vector<std::vector<double>> population = {{0.5, 1.0}, {1.0, 0.0}, {3.0, 1.0}, {-1.0, 5.0}};
    std::vector<double> predictions(4);
    archive.predict(population, predictions);
    for (double p : predictions) EXPECT_FALSE(std::isnan(p));
}

// Runs the self-test with `input` in place of the keyboard and returns the text of centers.txt, or
// an empty string if none was written. Status and console text come back through the reference
// arguments.
std::string self_test(const std::string& input, int nadj, int& status, std::string& console) {
    cmaes_test::Folder folder;
    ControlRecord r = cmaes_test::record_with(nadj);
    std::FILE* in = std::tmpfile();
    std::fputs(input.c_str(), in);
    // The stream stands at its end after writing, so without the rewind the self-test would read
    // nothing.
    std::rewind(in);
    console = testing_support::console_of([&] { status = RbfSelfTest(r, in); });
    std::fclose(in);
    return folder.dir.exists("centers.txt") ? folder.dir.read("centers.txt") : "";
}

TEST(RbfSelfTest, TheSameSeedGivesTheSameCentres) {
    int status = -1;
    std::string console;
    // This seed is above 2147483647, so it must be read as an unsigned value.
    const std::string a = self_test("4000000000\n", 2, status, console);
    EXPECT_EQ(status, 0);
    EXPECT_NE(console.find("\n\nEnter a randomly generated unsigned long (0 to 4,294,967,295): "), std::string::npos);
    EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 100);
    // %lf prints six decimals, so a number with one digit before the point takes 8 characters and
    // the tab falls at index 8.
    EXPECT_EQ(a.substr(0, 9).find('\t'), 8u) << a.substr(0, 40);  // "%lf\t%lf": 0.xxxxxx
    EXPECT_EQ(self_test("4000000000\n", 2, status, console), a);
    EXPECT_NE(self_test("17\n", 2, status, console), a);
}

// The first two cases give a good seed, so the parameter count alone causes the refusal. The
// others have two parameters and a bad seed: none at all, 2^32 (one past the largest), and a
// negative number, which C's unsigned conversions would otherwise wrap into a large positive one.
TEST(RbfSelfTest, RefusesOtherParameterCountsAndBadSeeds) {
    struct Case {
        const char* input;
        int nadj;
        const char* message;
    };
    const Case cases[] = {
        {"5\n", 0, "exactly 2 adjustable parameters (it has 0)"},
        {"5\n", 3, "exactly 2 adjustable parameters (it has 3)"},
        {"", 2, "The seed must be a whole number from 0 to 4294967295."},
        {"4294967296\n", 2, "The seed must be a whole number"},
        {"-3\n", 2, "The seed must be a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Starts at a value that is neither success nor refusal, so a status left unset would fail
        // the check.
        int status = -1;
        std::string console;
        self_test(c.input, c.nadj, status, console);
        EXPECT_EQ(status, 1);
        EXPECT_NE(console.find(c.message), std::string::npos) << console;
    }
}

}  // namespace
