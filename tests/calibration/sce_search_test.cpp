// The SCE-UA search with direct objectives: known minima are found, the run
// count and the log agree, and fixed parameters, objective values of -1 or
// no number, and a criterion stuck at 0 are handled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/calibration/sce_control.h"
#include "sce_test_support.h"
#include "support/test_support.h"

namespace {

using sce_testing::count_lines;
using sce_testing::InScratchFolder;
using sce_testing::make_control;
using testing_support::console_of;
using zorva::sce_control;

using objective = std::function<double(const std::vector<double>&)>;

// Checks the control and runs the search with `f`; the run count.
int search_with(sce_control& c, const objective& f) {
    int runs = 0;
    console_of([&] {
        // A positive result counts warnings and still lets the search go ahead; only a refusal,
        // -1, leaves setup_done as it was.
        if (zorva::sce_check_params(c) >= 0) c.setup_done = 1;
        // The control keeps this callable after the return, but it refers to f, which may be a
        // temporary of the caller. Assign a new objective before searching again with the same
        // control.
        c.direct_objective = [&](const std::vector<double>& x, int, const std::vector<double>&,
                                 std::vector<double>&, int) { return f(x); };
        runs = zorva::sceua(c);
    });
    return runs;
}

// The minimum is 3 at (0, -1): there a = 1 + 0 = 1, and b = 30 + 9 * (18 - 48 + 27) = 30 - 27 = 3.
// The coordinates are p[1] and p[2].
double goldstein_price(const std::vector<double>& p) {
    const double x = p[1];
    const double y = p[2];
    const double a = 1.0 + (x + y + 1.0) * (x + y + 1.0) *
                               (19.0 - 14.0 * x + 3.0 * x * x - 14.0 * y + 6.0 * x * y + 3.0 * y * y);
    const double b = 30.0 + (2.0 * x - 3.0 * y) * (2.0 * x - 3.0 * y) *
                                (18.0 - 32.0 * x + 12.0 * x * x + 48.0 * y - 36.0 * x * y + 27.0 * y * y);
    return a * b;
}

TEST(SceSearch, FindsTheMinimaOfAQuadraticAndOfGoldsteinPrice) {
    InScratchFolder here;
    {
        sce_control c = make_control(3, -5.0, 5.0);
        // The minimum is 4 at (1, -2, 0.5), well inside the bounds of -5 and 5.
        const int runs = search_with(c, [](const std::vector<double>& x) {
            return (x[1] - 1.0) * (x[1] - 1.0) + 2.0 * (x[2] + 2.0) * (x[2] + 2.0) + (x[3] - 0.5) * (x[3] - 0.5) + 4.0;
        });
        ASSERT_GT(runs, 0);
        EXPECT_NEAR(c.best_point[1], 1.0, 0.01);
        EXPECT_NEAR(c.best_point[2], -2.0, 0.01);
        EXPECT_NEAR(c.best_point[3], 0.5, 0.01);
    }
    {
        sce_control c = make_control(2, -2.0, 2.0);
        ASSERT_GT(search_with(c, goldstein_price), 0);
        // The function has further local minima within these bounds, the next lowest being 30, so
        // a value near 3 shows that the search did not settle in one of them.
        EXPECT_NEAR(goldstein_price(c.best_point), 3.0, 1e-3);
        EXPECT_NEAR(c.best_point[1], 0.0, 0.01);
        EXPECT_NEAR(c.best_point[2], -1.0, 0.01);
    }
}

TEST(SceSearch, RunCountIsTheNumberOfObjectiveCallsAndOfLogLines) {
    InScratchFolder here;
    sce_control c = make_control(2, 0.0, 1.0);
    int calls = 0;
    const int runs = search_with(c, [&](const std::vector<double>& x) {
        ++calls;
        return (x[1] - 0.3) * (x[1] - 0.3) + x[2];
    });
    EXPECT_EQ(runs, calls);
    // Closing the log first puts buffered lines on disk; without it the count could come out
    // short.
    c.log_file.reset();
    const std::string log = here.dir().read("log_file.txt");
    EXPECT_EQ(count_lines(log), calls);
    EXPECT_EQ(log.substr(0, 7), "1      ");
    // The newline before and the space after make this match a whole run number at the start of a
    // line, so that 12 is not found in 112 or 120.
    EXPECT_NE(log.find("\n" + std::to_string(calls) + " "), std::string::npos);
}

TEST(SceSearch, EqualBoundsHoldAParameterFixed) {
    InScratchFolder here;
    sce_control c = make_control(3, -1.0, 1.0);
    // make_control set the start value to -1, outside this range of zero width; the check inside
    // search_with moves it to 0.7.
    c.lower_bound[2] = c.upper_bound[2] = 0.7;
    bool held = true;
    bool finite = true;
    const int runs = search_with(c, [&](const std::vector<double>& x) {
        // Both flags stay false once a single trial breaks them. The exact comparison allows no
        // rounding drift in the fixed value.
        held = held && x[2] == 0.7;
        finite = finite && std::isfinite(x[1]) && std::isfinite(x[3]);
        return (x[1] - 0.2) * (x[1] - 0.2) + (x[3] + 0.4) * (x[3] + 0.4);
    });
    ASSERT_GT(runs, 0);
    EXPECT_TRUE(held);
    EXPECT_TRUE(finite);
    EXPECT_EQ(c.best_point[2], 0.7);
    EXPECT_NEAR(c.best_point[1], 0.2, 0.01);
    EXPECT_NEAR(c.best_point[3], -0.4, 0.01);
    EXPECT_LT(runs, c.max_trials);  // the spread of the free parameters ends the search
}

TEST(SceSearch, ObjectiveMinusOneCountsAsOneAndNoNumberNeverWins) {
    InScratchFolder here;
    {
        // -1 (nothing compared) is worse than 0.9 once taken as its absolute value.
        sce_control c = make_control(1, 0.0, 1.0);
        // Taken as it stands, -1 would be the lowest value and pull the best point below 0.5.
        ASSERT_GT(search_with(c, [](const std::vector<double>& x) { return x[1] < 0.5 ? -1.0 : 0.9; }), 0);
        EXPECT_GE(c.best_point[1], 0.5);
    }
    {
        sce_control c = make_control(2, 0.0, 1.0);
        ASSERT_GT(search_with(c,
                              [](const std::vector<double>& x) {
                                  // More than half of the range of x[1] gives no number, close to
                                  // the minimum at 0.3. Comparisons with NaN are false, so such
                                  // trials would upset a plain ordering by value.
                                  return x[1] > 0.4 ? std::nan("") : (x[1] - 0.3) * (x[1] - 0.3) + x[2];
                              }),
                  0);
        EXPECT_NEAR(c.best_point[1], 0.3, 0.01);
        EXPECT_NEAR(c.best_point[2], 0.0, 0.01);
        // Such a trial is kept (and logged) as an infinite criterion.
        c.log_file.reset();
        const std::string log = here.dir().read("log_file.txt");
        EXPECT_NE(log.find("   1.#IO  : "), std::string::npos);
        EXPECT_EQ(log.find("#Q"), std::string::npos);
    }
}

TEST(SceSearch, CriterionStuckAtZeroStopsAfterKstopLoops) {
    InScratchFolder here;
    sce_control c = make_control(2, 0.0, 1.0);
    c.kstop = 3;
    // The search is called directly here, so the test opens the report itself; it must be closed
    // again before it is read.
    c.output_file.reset(std::fopen("sce_output.dat", "w"));
    c.output_on = 1;
    const int runs = search_with(c, [](const std::vector<double>&) { return 0.0; });
    c.output_file.reset();
    const std::string out = here.dir().read("sce_output.dat");
    EXPECT_NE(out.find(" *** OPTIMIZATION TERMINATED BECAUSE THE CRITERION VALUE HAS NOT\n"), std::string::npos)
        << out;
    // Far below the 10000 trials of make_control, so the run limit did not end the search.
    EXPECT_LT(runs, 1000);
}

}  // namespace
