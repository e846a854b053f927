// Set-up of the SCE-UA search: the input file of the "-c" mode and the checks
// that settle the counts, with their warnings and refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/calibration/sce_control.h"
#include "sce_test_support.h"
#include "support/test_support.h"

namespace {

using sce_testing::make_control;
using testing_support::console_of;
using zorva::sce_check_params;
using zorva::sce_control;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(SceSetup, CheckedCountsTakeTheirDefaultsOrWarn) {
    struct Case {
        const char* what;
        // These are the values before the check; the fields ending in _after are those expected
        // once it has settled them. With defaults at 1 the given npg is replaced.
        int n, kstop, ngs, npg, defaults;
        int result;  // warnings, or -1
        int kstop_after, ngs_after, npg_after;
    };
    // The rows sit on the edges of the limits. A default complex has 2n + 1 points, so 16
    // parameters give 33: 40 * 33 = 1320 points still fit, while 41 * 33 = 1353 do not and end at
    // 2 complexes with two warnings.
    const Case cases[] = {
        {"kstop 19 is kept", 3, 19, 4, 7, 0, 0, 19, 4, 7},
        {"kstop 20 becomes 5", 3, 20, 4, 7, 0, 1, 5, 4, 7},
        {"kstop -1 becomes 5", 3, -1, 4, 7, 0, 1, 5, 4, 7},
        {"kstop 0 becomes 5", 3, 0, 4, 7, 0, 1, 5, 4, 7},
        {"1320 complexes are refused", 3, 5, 1320, 7, 0, -1, 5, 1320, 7},
        {"1320 points are kept", 3, 5, 10, 132, 0, 0, 5, 10, 132},
        {"1320 points by default are kept", 16, 5, 40, 0, 1, 0, 5, 40, 33},
        {"1353 points by default fall back to 2 complexes", 16, 5, 41, 0, 1, 2, 5, 2, 33},
        {"defaults with n = 3", 3, 5, 6, 99, 1, 0, 5, 6, 7},
    };
    for (const Case& t : cases) {
        sce_control c = make_control(t.n, 0.0, 1.0);
        c.kstop = t.kstop;
        c.ngs = t.ngs;
        c.npg = t.npg;
        // These three counts suit n = 3, so in rows without defaults a warning can come just from
        // the values of the row.
        c.nps = 4;
        c.nspl = 7;
        c.min_complexes = 1;
        c.defaults_flag = t.defaults;
        int result = 0;
        const std::string out = console_of([&] { result = sce_check_params(c); });
        EXPECT_EQ(result, t.result) << t.what << "\n" << out;
        EXPECT_EQ(c.kstop, t.kstop_after) << t.what;
        EXPECT_EQ(c.ngs, t.ngs_after) << t.what;
        EXPECT_EQ(c.npg, t.npg_after) << t.what;
        if (t.kstop != t.kstop_after) {
            EXPECT_TRUE(has(out, "kstop = " + std::to_string(t.kstop) + " WAS\n WAS SPECIFIED.  BUT kstop = 5"))
                << out;
        }
        // The number in the text is fixed because a single row expects a refusal.
        if (t.result == -1) {
            EXPECT_TRUE(has(out, " **ERROR** NUMBER OF COMPLEXES IN INITIAL POPULATION 1320 IS NOT A VALID CHOICE"));
        }
        if (t.result > 0) {
            EXPECT_TRUE(has(out, " *** TOTAL NUMBER OF WARNING MESSAGES IS " + std::to_string(t.result) + "\n")) << out;
        }
        if (t.defaults == 1) {
            EXPECT_EQ(c.nps, t.n + 1) << t.what;
            EXPECT_EQ(c.nspl, 2 * t.n + 1) << t.what;
            // Compared with ngs as given, not as settled: the row with 41 complexes expects 41
            // here although its ngs ends at 2.
            EXPECT_EQ(c.min_complexes, t.ngs) << t.what;
            EXPECT_EQ(c.init_flag, 0) << t.what;
        }
    }
}

TEST(SceSetup, ComplexesTooLargeFallBackToDefaults) {
    sce_control c = make_control(3, 0.0, 1.0);
    c.defaults_flag = 0;
    c.ngs = 11;
    c.npg = 120;  // 1320 / 11
    c.nps = 4;
    c.nspl = 9;
    c.min_complexes = 11;
    // An empty console shows that 11 * 120 = 1320 points pass without even a warning.
    EXPECT_EQ(console_of([&] { EXPECT_EQ(sce_check_params(c), 0); }), "");
    // The same control is checked again with one point more per complex: 11 * 121 = 1331 is above
    // 1320. The default of 7 gives 77 points, so the 11 complexes can stay.
    c.npg = 121;
    const std::string out = console_of([&] { EXPECT_EQ(sce_check_params(c), 1); });
    EXPECT_TRUE(has(out, " **WARNING** THE NUMBER OF POINTS IN A COMPLEX 121 IS NOT\n A VALID CHOICE")) << out;
    EXPECT_EQ(c.npg, 7);
    EXPECT_EQ(c.ngs, 11);

    // The default complex of 16 parameters is still too large for 41
    // complexes: every count starts again from 2 complexes.
    sce_control big = make_control(16, 0.0, 1.0);
    big.defaults_flag = 0;
    big.ngs = 41;
    // Two warnings follow one another: 41 * 40 = 1640 is too many, so the complex drops to 33
    // points, and 41 * 33 = 1353 is still too many.
    big.npg = 40;
    big.nps = 10;
    big.nspl = 9;
    big.min_complexes = 41;
    const std::string over = console_of([&] { EXPECT_EQ(sce_check_params(big), 2); });
    EXPECT_TRUE(has(over, " **WARNING** THE NUMBER OF POINTS IN INITIAL POPULATION 1353 EXCEED\n")) << over;
    EXPECT_EQ(big.ngs, 2);
    EXPECT_EQ(big.npg, 33);
    EXPECT_EQ(big.nps, 17);
    EXPECT_EQ(big.nspl, 33);
}

TEST(SceSetup, ParametersTheSearchCannotHoldAreRefused) {
    {
        sce_control c = make_control(17, 0.0, 1.0);
        const std::string out = console_of([&] { EXPECT_EQ(sce_check_params(c), -1); });
        EXPECT_TRUE(has(out, "17 parameters; the search calibrates 1 to 16 parameters")) << out;
    }
    {
        sce_control c = make_control(3, 0.0, 1.0);
        // Only the second parameter is changed, to 2 against an upper bound of 1, so the message
        // must name the right one, counting from 1.
        c.lower_bound[2] = 2.0;
        const std::string out = console_of([&] { EXPECT_EQ(sce_check_params(c), -1); });
        EXPECT_TRUE(has(out, "parameter 2 has its lower bound 2.000000 above its upper bound 1.000000")) << out;
    }
    {
        // Equal bounds are a fixed parameter, and hold the start value there.
        sce_control c = make_control(3, 0.0, 1.0);
        c.lower_bound[3] = c.upper_bound[3] = 0.25;
        c.start_point[3] = 9.0;
        // The start value 9 is moved to 0.25 without a warning. The input file reader is stricter
        // and refuses a start value outside the bounds.
        EXPECT_EQ(sce_check_params(c), 0);
        EXPECT_EQ(c.start_point[3], 0.25);
    }
}

TEST(SceSetup, InputFileGivesNamesCountsAndBounds) {
    sce_testing::InScratchFolder here;
    // A quoted name keeps its space, an unquoted one ends at a comma, and text after a name is
    // ignored. The line of six integers holds npg, nps, nspl, min_complexes, init_flag and
    // print_flag, in that order.
    here.dir().write("sce.in",
                     "\"my project.prj\" the project\nreplace.txt\nobs.txt, observations\n"
                     "5000 19 0.001 3 -42 0 2\n"
                     "5 3 5 2 1 1\n"
                     "0.5 0.1 0.9\n2.0 1.0 3.0\n");
    sce_control c;
    c.names_from_file = 1;
    c.input_name = "sce.in";
    // The handle is passed as a temporary, so the test has no file to close afterwards.
    zorva::sce_setup_from_file(c, zorva::file_handle(std::fopen("sce.in", "r")));
    EXPECT_EQ(c.setup_done, 1);
    EXPECT_EQ(c.project_file, "my project.prj");
    EXPECT_EQ(c.replace_file, "replace.txt");
    EXPECT_EQ(c.observation_file, "obs.txt");
    EXPECT_EQ(c.max_trials, 5000);
    EXPECT_EQ(c.kstop, 19);
    EXPECT_EQ(c.change_tol, 0.001);
    EXPECT_EQ(c.ngs, 3);
    EXPECT_EQ(c.random_seed, -42);
    EXPECT_EQ(c.nparams, 2);
    EXPECT_EQ(c.npg, 5);
    EXPECT_EQ(c.nps, 3);
    EXPECT_EQ(c.nspl, 5);
    EXPECT_EQ(c.min_complexes, 2);
    EXPECT_EQ(c.init_flag, 1);
    EXPECT_EQ(c.print_flag, 1);
    // Index 2 is the second parameter line, read as start, lower, upper: 2.0, 1.0, 3.0.
    EXPECT_EQ(c.start_point[2], 2.0);
    EXPECT_EQ(c.lower_bound[2], 1.0);
    EXPECT_EQ(c.upper_bound[1], 0.9);
}

TEST(SceSetup, FaultyInputFilesLeaveTheSetUpUndone) {
    const std::string names = "p.prj\nr.txt\no.txt\n";
    struct Case {
        const char* text;
        const char* message;
    };
    // Each text follows the three valid names and breaks one rule, such as six values instead of
    // seven, 1.5 where an integer belongs, or a start value of 4 within bounds of 1 to 3. The last
    // text begins with a newline, which selects the long name instead.
    const Case cases[] = {
        {"5000 5 0.001 3 1 1\n", "Error in your input file. The first line must have 7 parameters.\n"},
        {"5000 5 0.001 3 1.5 1 2\n", "Error in your input file. The first line must have 7 parameters.\n"},
        {"5000 5 0.001 3 1 1 17\n", "17 parameters; the search calibrates 1 to 16 parameters"},
        {"5000 5 0.001 3 1 1 2\n5 3 5 2 1\n", "the counts of the complexes must be 6 integers"},
        {"5000 5 0.001 3 1 1 2\n5 3 5 2 1 1\n0.5 0.1 0.9\n2.0 1.0\n", "parameter 2 needs a start value"},
        {"5000 5 0.001 3 1 0 2\n5 3 5 2 1 1\n0.5 0.1 0.9\n2.0 3.0 1.0\n",
         "Error in SCE input file sce.in: parameter 2 has its lower bound 3.000000 above its upper bound"},
        {"5000 5 0.001 3 1 0 2\n5 3 5 2 1 1\n0.5 0.1 0.9\n4.0 1.0 3.0\n",
         "the start value 4.000000 of parameter 2 lies outside its bounds"},
        {"\nr.txt\no.txt\n5000 5 0.001 3 1 1 2\n5 3 5 2 1 1\n0.5 0.1 0.9\n2.0 1.0 3.0\n",
         "Error in SCE input file sce.in: a file name is longer than 1023 characters.\n"},
    };
    // One character over the limit of 1023.
    const std::string long_name(1024, 'p');
    for (const Case& t : cases) {
        sce_testing::InScratchFolder here;
        // For the long name, the leading newline of the text ends the first line; the other two
        // names are part of that text.
        here.dir().write("sce.in", (t.text[0] == '\n' ? long_name : names) + t.text);
        // A new control per case, so setup_done cannot carry over from an earlier one.
        sce_control c;
        c.names_from_file = 1;
        c.input_name = "sce.in";
        const std::string out = console_of(
            [&] { zorva::sce_setup_from_file(c, zorva::file_handle(std::fopen("sce.in", "r"))); });
        EXPECT_EQ(c.setup_done, 0) << t.text;
        EXPECT_TRUE(has(out, t.message)) << t.text << "\n" << out;
    }
}

}  // namespace
