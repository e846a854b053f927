// Tests of the control-file reader: every section read into the record, the
// optional singular-value section, prior information with log terms, and a
// clear refusal, naming section and row, of malformed items.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "toolbox/estimation/control_file.h"
#include "toolbox_test_fixture.h"

namespace {

using toolbox::ControlRecord;
using toolbox_test::ControlSpec;
using toolbox_test::read_control;

// Builds control files as text from a ControlSpec, changes the parts of interest, reads them into
// a ControlRecord and checks the fields or the refusal. A return of 0 means the file was read and
// 1 that it was refused. The record's tables are subscripted from 1, whereas the spec's row lists
// start at 0, so params[1] in a spec becomes row 2 of the file. Tests assert success before
// looking at fields, since a refused file gives nothing to compare.
TEST(ToolboxControlFile, ControlDataItemsLandInTheirFields) {
    ControlSpec spec;
    spec.rstfle = "restart";
    // The four numbers fill BROYDEN, BROYDENCOND, BROYDENPHIRAT and NPARRECALC in that order, as
    // the last checks show.
    spec.broyden = "1 1 0.75 2";
    ControlRecord r;
    ASSERT_EQ(read_control(r, spec.text()), 0);
    EXPECT_EQ(r.RSTFLE, "restart");
    EXPECT_EQ(r.PESTMODE, "estimation");
    EXPECT_EQ(r.NPAR, 2);
    EXPECT_EQ(r.NOBS, 3);
    EXPECT_EQ(r.NPARGP, 1);
    EXPECT_EQ(r.NPRIOR, 0);
    EXPECT_EQ(r.NOBSGP, 1);
    EXPECT_EQ(r.NTPLFLE, 1);
    EXPECT_EQ(r.NINSFLE, 1);
    EXPECT_EQ(r.PRECIS, "single");
    EXPECT_EQ(r.DPOINT, "point");
    EXPECT_DOUBLE_EQ(r.RLAMBDA1, 5.0);
    EXPECT_DOUBLE_EQ(r.RLAMFAC, 2.0);
    EXPECT_DOUBLE_EQ(r.PHIRATSUF, 0.3);
    EXPECT_DOUBLE_EQ(r.PHIREDLAM, 0.03);
    EXPECT_EQ(r.NUMLAM, 10);
    EXPECT_DOUBLE_EQ(r.FACORIG, 0.001);
    EXPECT_DOUBLE_EQ(r.PHIREDSWH, 0.1);
    EXPECT_EQ(r.CONTROLITEM25, "noaui");
    EXPECT_EQ(r.NOPTMAX, 5);
    EXPECT_DOUBLE_EQ(r.PHIREDSTP, 0.01);
    EXPECT_EQ(r.NPHISTP, 3);
    EXPECT_EQ(r.NPHINORED, 3);
    EXPECT_DOUBLE_EQ(r.RELPARSTP, 0.01);
    EXPECT_EQ(r.NRELPAR, 3);
    EXPECT_EQ(r.BROYDEN, 1);
    EXPECT_EQ(r.BROYDENCOND, 1);
    EXPECT_DOUBLE_EQ(r.BROYDENPHIRAT, 0.75);
    EXPECT_EQ(r.NPARRECALC, 2);
}

// Reads the same file with and without the section. The groups, parameters and observations are
// checked in both records, because a section skipped or consumed wrongly would shift the rows read
// afterwards.
TEST(ToolboxControlFile, SingularValueSectionIsOptional) {
    ControlSpec with;
    with.svd = true;
    ControlRecord a;
    ControlRecord b;
    ASSERT_EQ(read_control(a, with.text()), 0);
    ASSERT_EQ(read_control(b, ControlSpec{}.text()), 0);
    EXPECT_EQ(a.SVDMODE, 1);
    EXPECT_EQ(a.MAXSING, 10);
    EXPECT_DOUBLE_EQ(a.EIGTHRESH, 5e-7);
    EXPECT_EQ(b.SVDMODE, 0);
    for (const ControlRecord* r : {&a, &b}) {
        // A fatal check, because the next lines subscript the group table.
        ASSERT_EQ(r->NPARGP, 1);
        EXPECT_EQ(r->param_groups[1].PARGPNME, "g1");
        EXPECT_EQ(r->param_groups[1].FORCEN, "always_2");
        EXPECT_EQ(r->params[1].PARNME, "a");
        EXPECT_EQ(r->obs[3].OBSNME, "y3");
    }
}

TEST(ToolboxControlFile, ParameterGroupsAndDataWithLogValuesAndTies) {
    ControlSpec spec;
    spec.groups = {"g1 relative 0.01 0.001 switch 2.0 parabolic", "g2 absolute 0.5 0.0 always_3 1.5 outside_pts"};
    spec.params = {"k1 none relative 2.5 -10 10 g1 1.0 0.0 1", "k2 log factor 100 1 10000 g2 1.0 0.0 1",
                   "k3 tied relative 3 0 100 g1 1.0 0.0 1", "k4 fixed relative 7 0 100 g2 1.0 0.0 1",
                   "k5 tied relative 1 0 100 g1 1.0 0.0 1"};
    // Two rows serve the two tied parameters, k3 and k5; the fixed k4 between them takes none and
    // keeps an empty PARTIED.
    spec.ties = {"whatever k2", "k5 k1"};
    ControlRecord r;
    ASSERT_EQ(read_control(r, spec.text()), 0);
    const auto& g2 = r.param_groups[2];
    EXPECT_EQ(g2.PARGPNME, "g2");
    EXPECT_EQ(g2.INCTYP, "absolute");
    EXPECT_DOUBLE_EQ(g2.DERINC, 0.5);
    EXPECT_EQ(g2.FORCEN, "always_3");
    EXPECT_DOUBLE_EQ(g2.DERINCMUL, 1.5);
    EXPECT_EQ(g2.DERMTHD, "outside_pts");
    EXPECT_DOUBLE_EQ(r.params[1].PARVAL, 2.5);
    // A log parameter is stored as base-10 logarithms, bounds included: 100 becomes 2, and the
    // bounds 1 and 10000 become 0 and 4. The untransformed k1 keeps its 2.5.
    EXPECT_DOUBLE_EQ(r.params[2].PARVAL, 2.0);
    EXPECT_DOUBLE_EQ(r.params[2].PARLBND, 0.0);
    EXPECT_DOUBLE_EQ(r.params[2].PARUBND, 4.0);
    EXPECT_EQ(r.params[2].PARGP, "g2");
    // Tie rows are taken in parameter order whatever their first word says.
    EXPECT_EQ(r.params[3].TIEDNAME, "whatever");
    EXPECT_EQ(r.params[3].PARTIED, "k2");
    EXPECT_EQ(r.params[5].PARTIED, "k1");
    EXPECT_EQ(r.params[4].PARTIED, "");
}

TEST(ToolboxControlFile, ObservationsCommandAndFilePairs) {
    ControlSpec spec;
    spec.obs_groups = {"heads", "flows"};
    spec.obs = {"h1 1.5 2.0 heads", "q1 -3e2 0.1 flows"};
    // Only the first word of the command line is kept, as the MODELCOMMAND check shows.
    spec.command = "run_model.sh   ignored words";
    // Two template pairs against one instruction pair, so mixing up the two counts would misplace
    // a row.
    spec.templates = {"a.tpl a.in", "b.tpl b.in"};
    spec.instructions = {"a.ins a.out"};
    ControlRecord r;
    ASSERT_EQ(read_control(r, spec.text()), 0);
    EXPECT_EQ(r.obs_groups[2].OBGNME, "flows");
    EXPECT_EQ(r.obs[2].OBSNME, "q1");
    EXPECT_DOUBLE_EQ(r.obs[2].OBSVAL, -300.0);
    EXPECT_DOUBLE_EQ(r.obs[2].WEIGHT, 0.1);
    EXPECT_EQ(r.obs[2].OBGNME, "flows");
    EXPECT_EQ(r.MODELCOMMAND, "run_model.sh");
    EXPECT_EQ(r.templates[2].TEMPFLE, "b.tpl");
    EXPECT_EQ(r.templates[2].INFLE, "b.in");
    EXPECT_EQ(r.instructions[1].INSFLE, "a.ins");
    EXPECT_EQ(r.instructions[1].OUTFLE, "a.out");
}

TEST(ToolboxControlFile, PriorInformationWithSignsAndLogTerms) {
    ControlSpec spec;
    spec.params = {"k1 log factor 10 1 100 g1 1.0 0.0 1", "k2 none relative 2 0 10 g1 1.0 0.0 1"};
    // Signs arrive in two ways: in p1 the minus between terms is folded into the coefficient,
    // giving -2.0, while in p2 the number after the plus is itself negative. The log( ) wrapper is
    // removed, so the stored name is plain k1.
    spec.prior = {"p1 1.0 * k1 - 2.0 * k2 = 0.0 1.0 regul", "p2 1.5 * log(k1) + -0.5 * k2 = 3.25 2.0 regul"};
    spec.obs_groups = {"heads", "regul"};
    // The items are spread over three lines and counted across them: WFINIT is the fourth (2.5)
    // and WFTOL the eighth (1e-2).
    spec.regularisation = "1.0 1.05 0.1\n2.5 1e-10 1e10\n1.3 1e-2 1";
    ControlRecord r;
    ASSERT_EQ(read_control(r, spec.text()), 0);
    ASSERT_EQ(r.NPRIOR, 2);
    const auto& p1 = r.prior[1];
    EXPECT_EQ(p1.PILBL, "p1");
    ASSERT_EQ(p1.PINTERMS, 2);
    EXPECT_DOUBLE_EQ(p1.PICOEF[1], 1.0);
    EXPECT_DOUBLE_EQ(p1.PICOEF[2], -2.0);
    EXPECT_EQ(p1.PINAMES[1], "k1");
    EXPECT_EQ(p1.PINAMES[2], "k2");
    EXPECT_DOUBLE_EQ(p1.PIVAL, 0.0);
    EXPECT_DOUBLE_EQ(p1.WEIGHT, 1.0);
    EXPECT_EQ(p1.OBGNME, "regul");
    const auto& p2 = r.prior[2];
    EXPECT_EQ(p2.PINAMES[1], "k1");
    EXPECT_DOUBLE_EQ(p2.PICOEF[2], -0.5);
    EXPECT_DOUBLE_EQ(p2.PIVAL, 3.25);
    EXPECT_DOUBLE_EQ(r.WFINIT, 2.5);
    // The working weight factor starts out equal to WFINIT.
    EXPECT_DOUBLE_EQ(r.WEIGHTFACTOR, 2.5);
    EXPECT_DOUBLE_EQ(r.WFTOL, 1e-2);
}

TEST(ToolboxControlFile, NoPriorStillSkipsItsHeaderBeforeRegularisation) {
    ControlSpec spec;
    // Each value equals its position, so a reader that is off by one item shows it at once. Here
    // all eight stand on one line, unlike the three-line layout of the previous test.
    spec.regularisation = "1 2 3 4 5 6 7 8";
    ControlRecord r;
    ASSERT_EQ(read_control(r, spec.text()), 0);
    EXPECT_DOUBLE_EQ(r.PHIMLIM, 1.0);
    EXPECT_DOUBLE_EQ(r.WFINIT, 4.0);
    EXPECT_DOUBLE_EQ(r.WFTOL, 8.0);
}

// One malformed file: `what` labels the trace, `text` is the whole control file, and `message` is
// a fragment that must appear in the printed refusal.
struct BadCase {
    const char* what;
    std::string text;
    const char* message;
};

std::string with_param(const std::string& row) {
    ControlSpec s;
    s.params[1] = row;
    return s.text();
}

std::string with_obs(const std::string& row) {
    ControlSpec s;
    s.obs[1] = row;
    return s.text();
}

// Makes the given row the only prior equation, so it is row 1.
std::string with_prior(const std::string& row) {
    ControlSpec s;
    s.prior = {row};
    return s.text();
}

TEST(ToolboxControlFile, MalformedItemsAreRefusedWithSectionAndRow) {
    ControlSpec neg;
    neg.broyden = "0 0 0.5 0";
    std::string negative = neg.text();
    // The counts stand in the order NPAR, NOBS, NPARGP, NPRIOR, NOBSGP, so the second number is
    // NOBS. The 9 is the length of the searched text. If the default spec stopped containing that
    // text, find would return npos and replace would throw.
    negative.replace(negative.find("2 3 1 0 1"), 9, "2 -3 1 0 1");
    std::string truncated = ControlSpec{}.text();
    // Cuts the file just before the second observation while NOBS still promises three.
    truncated.resize(truncated.find("y2 30.0"));
    // One character over the limit of 99.
    const std::string long_word(100, 'x');
    // Each entry breaks one rule, and most messages also pin down the section, row or line
    // reported. In "1OO" the last two characters are letters, not zeros. The 24-letter label is
    // one over its limit of 23, and eleven terms are one over ten. The start value 20000 is
    // reported beside bounds 1 and 10000, so the message for a log parameter uses the numbers as
    // written in the file, not their logarithms.
    const BadCase cases[] = {
        {"text in a number", with_param("b log factor 1OO 1 10000 g1 1.0 0.0 1"),
         "section \"parameter data\", row 2 (line 17): item PARVAL (\"1OO\") is not a number"},
        {"integer with a fraction", with_param("b none factor 1 0 10 g1 1.0 0.0 1.5"),
         "row 2 (line 17): item DERCOM (\"1.5\") is not an integer"},
        {"missing rows", truncated, "section \"observation data\", row 2"},
        {"negative count", negative, "item NOBS must be at least 1, not -3"},
        {"count beyond the file", [] {
             std::string text = ControlSpec{}.text();
             // The third count is NPARGP. It must be refused by comparison with the rows left in
             // the file, not by trying to read that many.
             text.replace(text.find("2 3 1 0 1"), 9, "2 3 999999999 0 1");
             return text;
         }(),
         "item NPARGP is 999999999, more rows than the rest of the file holds"},
        {"word over 99 characters", with_param(long_word + " none factor 1 0 10 g1 1.0 0.0 1"),
         "item PARNME is longer than 99 characters"},
        {"log parameter at 0", with_param("b log factor 0 0 10 g1 1.0 0.0 1"),
         "row 2 (line 17): the log-transformed parameter b needs a value and bounds above 0"},
        {"first of two rows a log parameter at 0", [] {
             ControlSpec s;
             // Value and upper bound are positive; the lower bound of 0 alone makes the logarithm
             // impossible. As the first row, it is reported one line earlier than the row 2 cases.
             s.params[0] = "a log relative 1.0 0.0 10.0 g1 1.0 0.0 1";
             return s.text();
         }(),
         "section \"parameter data\", row 1 (line 16): the log-transformed parameter a needs a value and bounds "
         "above 0"},
        {"bounds the wrong way round", with_param("b none factor 1 10 0 g1 1.0 0.0 1"),
         "section \"parameter data\", row 2 (line 17): item PARLBND (10) is above item PARUBND (0)"},
        {"start value above its bounds", with_param("b log factor 20000 1 10000 g1 1.0 0.0 1"),
         "row 2 (line 17): item PARVAL (20000) lies outside the bounds PARLBND (1) and PARUBND (10000)"},
        {"start value below its bounds", with_param("b none factor -1 0 10 g1 1.0 0.0 1"),
         "row 2 (line 17): item PARVAL (-1) lies outside the bounds"},
        {"negative observation weight", with_obs("y2 30.0 -1.0 heads"),
         "section \"observation data\", row 2 (line 22): item WEIGHT (-1) is negative"},
        {"observation in an undeclared group", with_obs("y2 30.0 1.0 flows"),
         "section \"observation data\", row 2 (line 22): item OBGNME (\"flows\") is not one of the observation "
         "groups"},
        {"negative prior weight", with_prior("p 1.0 * a = 1 -2 heads"), "item WEIGHT (-2) is negative"},
        {"label over 23 characters", with_prior("abcdefghijklmnopqrstuvwx 1.0 * a = 1 1 heads"),
         "item PILBL is longer than 23 characters"},
        {"eleven terms",
         with_prior("p 1 * a + 1 * a + 1 * a + 1 * a + 1 * a + 1 * a + 1 * a + 1 * a + 1 * a + 1 * a + 1 * a = 1 1 "
                    "heads"),
         "the equation has 11 terms; at most 10 are allowed"},
        {"bad operator", with_prior("p 1.0 * a * 2.0 * b = 1 1 heads"), "term 1 is followed by \"*\""},
        {"term without a star", with_prior("p 1.0 * a + 2.0 b * = 1 1 heads"),
         "Error reading prior information (control file case.pst, prior information row 1, term 2)"},
        {"equation without terms", with_prior("p = 1 1 heads"), "the equation has no term"},
        {"regularisation item not a number", [] {
             ControlSpec s;
             // The fifth item is WFMIN, which follows WFINIT.
             s.regularisation = "1 2 3 4 five 6 7 8";
             return s.text();
         }(),
         "section \"regularisation\" (line 31): item WFMIN (\"five\") is not a number"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record for each case, so nothing read from one refused file can influence the
        // next.
        ControlRecord r;
        // Refusals are printed on standard output. Nothing between this call and GetCapturedStdout
        // may leave the loop, or the capture would stay active.
        testing::internal::CaptureStdout();
        const int flag = read_control(r, c.text);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(flag, 1);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

TEST(ToolboxControlFile, StarsAnywhereOnTheLineCountAsTerms) {
    // A long equation: the term count covers the whole line, not its first 99 characters.
    std::string row = "p 1.0 * a";
    // Each pass adds 37 characters, giving a row of 354 with ten terms, the most allowed. Only
    // three stars fall within the first 99 characters, so a count limited to those would give 3
    // terms instead of 10.
    for (int k = 0; k < 9; ++k) row += " +          1.0          *          b";
    row += " = 1 1 heads";
    ControlSpec s;
    s.prior = {row};
    ControlRecord r;
    ASSERT_GT(row.size(), 99u);
    ASSERT_EQ(read_control(r, s.text()), 0);
    EXPECT_EQ(r.prior[1].PINTERMS, 10);
    // The value follows the last term, so finding 1.0 shows that the whole equation was read.
    EXPECT_DOUBLE_EQ(r.prior[1].PIVAL, 1.0);
}

// The argument is given without an extension and .pst is added before opening. Unlike the refusals
// above, this message goes to standard error, and the space before its newline is part of the
// expected text.
TEST(ToolboxControlFile, MissingFileIsReportedWithPstAppended) {
    char prog[] = "toolbox";
    char arg[] = "/nonexistent_folder_xyz/case";
    char* argv[] = {prog, arg, nullptr};
    ControlRecord r;
    testing::internal::CaptureStderr();
    EXPECT_EQ(toolbox::ReadControlFile(r, 2, argv), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot open /nonexistent_folder_xyz/case.pst \n");
}

}  // namespace
