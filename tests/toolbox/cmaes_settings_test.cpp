// "initials.par": keys, default rules, the values the toolbox imposes, and
// the settings appended to "actparcmaes.par".
#include <gtest/gtest.h>

#include <cmath>

#include "cmaes_test_support.h"
#include "toolbox/search/cmaes_settings.h"

namespace {

using namespace toolbox;
using cmaes_test::Folder;

// Checks how the search settings are built from the text of "initials.par" and a control record.
// The helper writes the text into the scratch folder, then calls readpara_readpara_t with a zero
// dimension and null start vectors, so the file and NADJ supply the values. The Folder must exist
// before the call, because "initials.par" and the two output files are found through the working
// folder. Tests compare the returned fields, the console text, the log "errcmaes.err" and the
// appended "actparcmaes.par".
readpara_t read_settings(Folder& folder, const std::string& text, int nadj) {
    folder.dir.write("initials.par", text);
    readpara_t sp;
    readpara_readpara_t(sp, 0, 0, nullptr, nullptr, 0, "initials.par", cmaes_test::record_with(nadj));
    return sp;
}

TEST(CmaesSettings, OnlyTheDimensionGivesTheDefaults) {
    Folder folder;
    // The settings are read inside the lambda because the warnings are printed during the read;
    // the log file is looked at afterwards.
    const std::string console = testing_support::console_of([&] {
        const readpara_t sp = read_settings(folder, "N 3\nseed 9\n", 3);
        // With N = 3 the population is 4 + (int)(3 ln 3) = 4 + 3 = 7, and half of it, rounded
        // down, gives 3 parents.
        EXPECT_EQ(sp.lambda, 7);
        EXPECT_EQ(sp.mu, 3);
        EXPECT_EQ(sp.weigkey, "log");
        ASSERT_EQ(sp.weights.size(), 3u);
        // Raw log weights are ln(mu + 1) - ln(i), here 1.386, 0.693 and 0.288. Divided by their
        // sum 2.367, the first becomes about 0.586.
        const double w0 = std::log(4.0), w1 = std::log(4.0) - std::log(2.0), w2 = std::log(4.0) - std::log(3.0);
        EXPECT_NEAR(sp.weights[0], w0 / (w0 + w1 + w2), 1e-15);
        // mueff is the squared sum of the weights over the sum of their squares, about 5.603 /
        // 2.485 = 2.25, so scaling the weights does not change it.
        EXPECT_NEAR(sp.mueff, std::pow(w0 + w1 + w2, 2) / (w0 * w0 + w1 * w1 + w2 * w2), 1e-12);
        EXPECT_EQ(sp.initialX, (std::vector<double>{0.5, 0.5, 0.5}));
        EXPECT_EQ(sp.start_made_up, 1);
        EXPECT_EQ(sp.initialStandardDeviations, (std::vector<double>{0.3, 0.3, 0.3}));
        // The file's tolerances never count; the toolbox's do.
        EXPECT_EQ(sp.stopTolFun, 0.0001);
        EXPECT_EQ(sp.stopTolFunHist, 0.00001);
        EXPECT_NEAR(sp.cs, (sp.mueff + 2.0) / (3.0 + sp.mueff + 3.0), 1e-15);
        EXPECT_NEAR(sp.ccumcov, 4.0 / 7.0, 1e-15);
        // The evaluation limit is 900 (N + 3)^2 = 32400. Divided by 7 evaluations per generation
        // it gives 4628.6, which is rounded up to 4629 generations.
        EXPECT_EQ(sp.stopMaxFunEvals, 900.0 * 36.0);
        EXPECT_EQ(sp.stopMaxIter, std::ceil(900.0 * 36.0 / 7.0));
        EXPECT_EQ(sp.maxTimeFractionForEigendecompostion, 0.2);
    });
    // Console and log word the deviation warning differently: "undefined" appears for it just in
    // the log, so the two texts are searched for separately.
    EXPECT_NE(console.find("\nWarning: initialX undefined. typicalX = 0.5...0.5 used.\n"), std::string::npos);
    EXPECT_NE(console.find("\nWarning: initialStandardDeviations. 0.3...0.3 used.\n"), std::string::npos);
    const std::string log = folder.dir.read("errcmaes.err");
    EXPECT_NE(log.find("Warning: initialX undefined. typicalX = 0.5...0.5 used."), std::string::npos);
    EXPECT_NE(log.find("Warning: initialStandardDeviations undefined. 0.3...0.3 used."), std::string::npos);
}

TEST(CmaesSettings, VectorsRepeatCyclicallyAndKeysAreRead) {
    Folder folder;
    const readpara_t sp = read_settings(folder,
                                        "# a comment line\nN 5\nseed 9\ninitialX 5\n1 2 3\n4 5\n"
                                        "initialStandardDeviations 2\n0.1 0.2\nweights equal\nfac*cs 1.5\n",
                                        5);
    // Two deviations serve five coordinates by starting again from the first: 0.1, 0.2, 0.1, 0.2,
    // 0.1.
    EXPECT_EQ(sp.initialStandardDeviations, (std::vector<double>{0.1, 0.2, 0.1, 0.2, 0.1}));
    // The five numbers stand on two lines of the file, so a vector may run over line ends.
    EXPECT_EQ(sp.initialX, (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(sp.start_made_up, 0);
    ASSERT_EQ(sp.mu, 4);  // lambda 4 + (int)(3 ln 5) = 8
    for (double w : sp.weights) EXPECT_DOUBLE_EQ(w, 0.25);
    // Four weights of 0.25 give 1 / (4 * 0.0625) = 4, the parent number itself, as expected for
    // equal weights.
    EXPECT_DOUBLE_EQ(sp.mueff, 4.0);
    // The factor multiplies the default 6 / 12, and the result 0.75 is kept because it stays below
    // 1.
    EXPECT_DOUBLE_EQ(sp.cs, 1.5 * (4.0 + 2.0) / (5.0 + 4.0 + 3.0));
    // A factor that takes cs to 1 or beyond gives the default.
    const readpara_t big = read_settings(folder, "N 5\nseed 9\nfac*cs 20\n", 5);
    // The default is at least 3 / 9 here, since mueff is not below 1, so a factor of 20 is sure to
    // pass the limit.
    EXPECT_NEAR(big.cs, (big.mueff + 2.0) / (5.0 + big.mueff + 3.0), 1e-15);
}

// Settings written for another dimension, population and parent number are
// derived again for the imposed ones: every vector has NADJ entries and the
// weights have mu entries.
TEST(CmaesSettings, TheImposedValuesDecideEveryLength) {
    Folder folder;
    // The file asks for dimension 6, population 50 and 40 parents, while the record has NADJ = 2,
    // so a value taken from the wrong source shows up at once.
    const readpara_t sp = read_settings(folder,
                                        "N 6\nseed 9\nlambda 50\nmu 40\ninitialX 6\n1 2 3 4 5 6\n"
                                        "initialStandardDeviations 1\n0.4\ndiffMinChange 2\n1e-9 2e-9\n",
                                        2);
    EXPECT_EQ(sp.N, 2);
    // The population follows from the imposed dimension: 4 + (int)(3 ln 2) = 4 + 2 = 6, with 3
    // parents.
    EXPECT_EQ(sp.lambda, 6);
    EXPECT_EQ(sp.mu, 3);
    EXPECT_EQ(sp.weights.size(), 3u);
    // A start vector longer than the dimension is cut to its first entries, whereas the single
    // deviation below is repeated.
    EXPECT_EQ(sp.initialX, (std::vector<double>{1, 2}));
    EXPECT_EQ(sp.initialStandardDeviations, (std::vector<double>{0.4, 0.4}));
    EXPECT_EQ(sp.diffMinChange, (std::vector<double>{1e-9, 2e-9}));
    EXPECT_NEAR(sp.ccumcov, 4.0 / 6.0, 1e-15);
    EXPECT_EQ(sp.stopMaxFunEvals, 900.0 * 25.0);
}

TEST(CmaesSettingsDeathTest, BadFilesStopTheProgram) {
    struct Bad {
        const char* text;  // nullptr: no file
        const char* logged;
    };
    // In the third file the comment sign ends the numbers after two of the three announced. In the
    // fourth, "linear" has six characters, one over the limit for the weights key.
    const Bad cases[] = {
        {nullptr, "problem dimension N undefined"},
        {"seed 4\n", "readpara_ReadFromFile(): No valid dimension N"},
        {"N 3\ninitialX 3\n1 2\n# 3\n",
         "' initialX %d' not enough values found.\n   Remove all comments between numbers."},
        {"N 2\nweights linear\n", "longer than 5 characters"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.logged);
        // A new folder for each case keeps the log and settings file of the previous case from
        // affecting this one.
        Folder folder;
        if (c.text != nullptr) folder.dir.write("initials.par", c.text);
        readpara_t sp;
        // The call runs in a child process that exits with code 1. Its log stays in the scratch
        // folder, where the parent checks the message.
        EXPECT_EXIT(readpara_readpara_t(sp, 0, 0, nullptr, nullptr, 0, "initials.par", cmaes_test::record_with(2)),
                    testing::ExitedWithCode(1), "");
        EXPECT_NE(folder.dir.read("errcmaes.err").find(c.logged), std::string::npos)
            << folder.dir.read("errcmaes.err");
    }
}

TEST(CmaesSettings, ActualSettingsFollowTheirLayout) {
    Folder folder;
    // Both reads share one folder: the second replaces "initials.par" but adds its settings to
    // "actparcmaes.par". The golden file therefore depends on the order of these two calls.
    read_settings(folder, "N 2\nseed 123\ntypicalX 2\n0.25 1.5\ninitialStandardDeviations 1\n0.3\n", 2);
    read_settings(folder, "N 5\nseed 77\nstopFitness 1e-8\ninitialX 1\n2\n", 5);
    const std::string golden =
        testing_support::read_file(std::string(TESTS_DIR) + "/toolbox/fixtures/cmaes_golden/actparcmaes.par");
    // Time stamps differ between runs and are masked before the comparison.
    EXPECT_EQ(cmaes_test::mask_times(folder.dir.read("actparcmaes.par")), golden);
}

}  // namespace
