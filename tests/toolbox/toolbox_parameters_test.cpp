// Tests of the parameter kinds, ties and objective functions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "toolbox/estimation/objective.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox_test_fixture.h"

namespace {

using namespace toolbox;
using toolbox_test::ControlSpec;

TEST(ToolboxParameters, KindsCountsAndAdjustableList) {
    ControlSpec spec;
    spec.params = {"a none r 1 0 10 g1 1 0 1", "b LOG r 100 1 1000 g1 1 0 1", "c fixed r 1 0 10 g1 1 0 1",
                   "d tied r 2 0 10 g1 1 0 1", "e log r 10 1 100 g1 1 0 1"};
    spec.ties = {"d a"};
    ControlRecord r;
    ASSERT_EQ(toolbox_test::read_control(r, spec.text()), 0);
    ASSERT_EQ(CountParameterKinds(r), 0);
    EXPECT_EQ(r.NADJ, 3);
    EXPECT_EQ(r.NFIXED, 1);
    EXPECT_EQ(r.NTIED, 1);
    // "LOG" in upper case is adjustable but not log-transformed.
    EXPECT_DOUBLE_EQ(r.params[2].PARVAL, 100.0);
    EXPECT_DOUBLE_EQ(NaturalValue(r.params[2]), 100.0);
    // A log parameter holds log10 of its value, here 1 for e, and NaturalValue turns it back into
    // 10.
    EXPECT_DOUBLE_EQ(NaturalValue(r.params[5]), 10.0);
    // The list counts from 1 and holds parameter indexes in ascending order. a, b and e are
    // adjustable, so column 3 stands for parameter 5.
    IntVector list = ivector(1, r.NADJ);
    ListAdjustableParameters(r, list);
    EXPECT_EQ(list[1], 1);
    EXPECT_EQ(list[2], 2);
    EXPECT_EQ(list[3], 5);
    // The function writes position only on a match, so a caller must give it a start value to
    // notice a miss.
    int position = -1;
    FindAdjustableIndex(r, 5, list, position);
    EXPECT_EQ(position, 3);
    FindAdjustableIndex(r, 4, list, position);
    EXPECT_EQ(position, 3);  // unchanged for a parameter that is not adjustable
}

TEST(ToolboxParameters, TiedParameterFollowsItsLogParent) {
    ControlSpec spec;
    spec.params = {"k log r 10 1 1000 g1 1 0 1", "t tied r 3 0 100 g1 1 0 1"};
    spec.ties = {"t k"};
    ControlRecord r;
    ASSERT_EQ(toolbox_test::read_control(r, spec.text()), 0);
    CountParameterKinds(r);
    ASSERT_EQ(SetTiedParameters(r), 0);
    EXPECT_EQ(r.params[2].TIEPARENT, 1);
    // The ratio is formed from natural values, 3 / 10 = 0.3, and not from the parent's stored
    // log10 value of 1.
    EXPECT_DOUBLE_EQ(r.params[2].TIERATIO, 0.3);
    // Parent 0 means not tied; it cannot be mistaken for a parameter, since they count from 1.
    EXPECT_EQ(r.params[1].TIEPARENT, 0);
    EXPECT_DOUBLE_EQ(r.params[1].TIERATIO, 1.0);
    // The new value is a log10 number, so the parent is now 100 and the tied parameter becomes 0.3
    // * 100 = 30.
    r.params[1].PARVAL = 2.0;
    UpdateTiedParameters(r);
    EXPECT_DOUBLE_EQ(r.params[2].PARVAL, 30.0);
}

TEST(ToolboxParameters, BadTiesAreRefusedAtStartUp) {
    // A parent at 0 is refused because the ratio would be 3 / 0.
    const struct {
        const char* parent_row;
        const char* tie;
        const char* message;
    } cases[] = {
        {"k none r 1 0 10 g1 1 0 1", "t nothere", "tied to \"nothere\", which is not a parameter"},
        {"k none r 0 -1 10 g1 1 0 1", "t k", "tied to k, whose value is 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tie);
        ControlSpec spec;
        spec.params = {c.parent_row, "t tied r 3 0 100 g1 1 0 1"};
        spec.ties = {c.tie};
        ControlRecord r;
        ASSERT_EQ(toolbox_test::read_control(r, spec.text()), 0);
        CountParameterKinds(r);
        testing::internal::CaptureStdout();
        EXPECT_EQ(SetTiedParameters(r), 1);
        EXPECT_NE(testing::internal::GetCapturedStdout().find(c.message), std::string::npos);
    }
}

TEST(ToolboxObjective, MeasurementPhiPerGroup) {
    ControlSpec spec;
    spec.obs_groups = {"heads", "flows", "empty"};
    spec.obs = {"h1 10 1.0 heads", "h2 20 0.5 heads", "q1 5 2.0 flows", "x1 1 1.0 heads"};
    ControlRecord r;
    ASSERT_EQ(toolbox_test::read_control(r, spec.text()), 0);
    // The reader refuses an undeclared group; the sum must still skip one.
    r.obs[4].OBGNME = "unlisted";
    // Each term is the square of weight times difference: h1 gives (2 * 1)^2, h2 (4 * 0.5)^2 and
    // q1 (1 * 2)^2, so 4 each and 12 in all. If x1 were not skipped it would add 99^2 = 9801.
    // sim[0] is filler, as observations count from 1.
    const double sim[] = {0, 12, 16, 4, 100};
    for (int j = 1; j <= 4; ++j) {
        r.obs[static_cast<std::size_t>(j)].SIMVAL = sim[j];
        r.obs[static_cast<std::size_t>(j)].SIMTRIAL = sim[j] + 1;
    }
    double phi = 0;
    CalculateMeasurementPhi(r, 0, phi);
    EXPECT_DOUBLE_EQ(r.obs_groups[1].GROUPPHI, 4.0 + 4.0);
    EXPECT_DOUBLE_EQ(r.obs_groups[2].GROUPPHI, 4.0);
    EXPECT_DOUBLE_EQ(r.obs_groups[3].GROUPPHI, 0.0);
    EXPECT_DOUBLE_EQ(phi, 12.0);
    // Slot 1 takes SIMTRIAL, which is one higher throughout: 3^2 = 9 for h1, (3 * 0.5)^2 = 2.25
    // for h2 and 0 for q1, which now fits exactly.
    CalculateMeasurementPhi(r, 1, phi);
    EXPECT_DOUBLE_EQ(phi, 9.0 + 2.25 + 0.0);
    // For 2 phi is set to 0, not left at the 11.25 of the call before.
    CalculateMeasurementPhi(r, 2, phi);
    EXPECT_DOUBLE_EQ(phi, 0.0);
}

TEST(ToolboxObjective, InterleavedGroupsAndARepeatedGroupName) {
    ControlSpec spec;
    spec.obs_groups = {"heads", "flows", "heads"};
    spec.obs = {"h1 10 1.0 heads", "q1 5 2.0 flows", "h2 20 0.5 heads", "q2 1 1.0 flows"};
    ControlRecord r;
    ASSERT_EQ(toolbox_test::read_control(r, spec.text()), 0);
    const double sim[] = {0, 12, 4, 16, 4};
    for (int j = 1; j <= 4; ++j) r.obs[static_cast<std::size_t>(j)].SIMVAL = sim[j];
    double phi = 0;
    CalculateMeasurementPhi(r, 0, phi);
    // Every group of the name takes the term, as each group sums its own.
    EXPECT_DOUBLE_EQ(r.obs_groups[1].GROUPPHI, 4.0 + 4.0);
    EXPECT_DOUBLE_EQ(r.obs_groups[2].GROUPPHI, 4.0 + 9.0);
    EXPECT_DOUBLE_EQ(r.obs_groups[3].GROUPPHI, 4.0 + 4.0);
    // The total is the sum over the groups, 8 + 13 + 8, so the terms of the repeated name count
    // twice.
    EXPECT_DOUBLE_EQ(phi, 29.0);
}

TEST(ToolboxObjective, PriorAndRegularisationTerms) {
    ControlSpec spec;
    spec.params = {"a none r 2 0 10 g1 1 0 1", "b log r 100 1 1000 g1 1 0 1"};
    spec.obs_groups = {"heads", "regul"};
    spec.obs = {"h1 10 1.0 heads"};
    spec.prior = {"p1 1.0 * a = 1.0 2.0 regul", "p2 1.0 * log(b) = 1.5 1.0 regul"};
    // The fourth number, 3.0, is the weight factor. It multiplies the weights, so it enters the
    // squared terms as 9.
    spec.regularisation = "1 1 1 3.0 1 1 1 1";
    ControlRecord r;
    ASSERT_EQ(toolbox_test::read_control(r, spec.text()), 0);
    CountParameterKinds(r);
    IntVector list = ivector(1, r.NADJ);
    ListAdjustableParameters(r, list);
    // X has one row for each prior equation and one column for each adjustable parameter, in list
    // order. It is filled by hand here: row 1 holds the coefficient of a, row 2 that of log(b).
    DoubleMatrix X = double_matrix(1, r.NPRIOR, 1, r.NADJ);
    X[1][1] = 1.0;
    X[2][2] = 1.0;
    r.obs[1].SIMVAL = 12.0;
    double m = 0;
    double p = 0;
    CalculateMeasurementPhi(r, 0, m);
    CalculatePriorPhi(r, X, list, p);
    // (1 - 2) * 2 and (1.5 - log10(100)) * 1.
    EXPECT_DOUBLE_EQ(p, 4.0 + 0.25);
    EXPECT_DOUBLE_EQ(r.obs_groups[2].GROUPPHI, 4.25);
    EXPECT_DOUBLE_EQ(r.obs_groups[1].GROUPPHI, 4.0);
    // The measurement part is computed again first, so that the 4.25 which CalculatePriorPhi put
    // into regul does not end up in the total checked below.
    CalculateMeasurementPhi(r, 0, m);
    double reg = 0;
    CalculateRegularisationPhi(r, X, list, reg);
    // The returned sum is without the weight factor, while the group phi includes it: 9 * 4.25 =
    // 38.25.
    EXPECT_DOUBLE_EQ(reg, 4.25);
    EXPECT_DOUBLE_EQ(r.obs_groups[2].GROUPPHI, 9.0 * 4.25);
    EXPECT_DOUBLE_EQ(r.obs_groups[1].GROUPPHI, 4.0);

    // A group that holds an observation and a prior equation keeps its
    // measurement part in the total phi.
    r.prior[2].OBGNME = "heads";
    // p2 now counts towards heads: that group gets 4 from h1 plus 9 * 0.25, and regul keeps only
    // p1 with 9 * 4.
    CalculateMeasurementPhi(r, 0, m);
    CalculateRegularisationPhi(r, X, list, reg);
    EXPECT_DOUBLE_EQ(reg, 4.25);
    EXPECT_DOUBLE_EQ(r.obs_groups[1].GROUPPHI, 4.0 + 9.0 * 0.25);
    EXPECT_DOUBLE_EQ(r.obs_groups[2].GROUPPHI, 9.0 * 4.0);
}

}  // namespace
