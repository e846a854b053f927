// End-to-end runs of the "cmaes", "cmaesrbf" and "rbf" modes with a small
// shell-script model y(x) = a exp(b x), x = 0..4, fitted to five noisy values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

#include "cmaes_test_support.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/search/cmaes_driver.h"

namespace {

using testing_support::TempDir;

// The least-squares optimum of the five observations (Gauss-Newton to
// convergence): a, b and phi.
constexpr double kOptimumA = 2.036540738873474;
constexpr double kOptimumB = -0.5120666219554987;
constexpr double kOptimumPhi = 0.003005548210910462;

// Texts that prepare puts into the control, initials and signals files. A test changes just the
// members it is about; the defaults start at a = 1, b = -1, inside the bounds 0.1 to 10 and -3 to
// 0.
struct Case {
    std::string mode = "cmaes";
    std::string a = "a none relative 1.0 0.1 10.0 g1 1.0 0.0 1";
    std::string b = "b none relative -1.0 -3.0 0.0 g1 1.0 0.0 1";
    std::string initials = "N 2\nseed 5\ninitialX 2\n1.0 -1.0\ninitialStandardDeviations 2\n0.5 0.2\n";
    // Function values agreeing to 1e-10 fix phi to far better than 1e-4 relative.
    std::string signals = "stop TolFun 1e-10\nstop TolFunHist 1e-11\n";
};

// Writes the model, the control file and the CMA-ES files into `dir`.
void prepare(const TempDir& dir, const Case& c) {
    const std::string fixtures = std::string(TESTS_DIR) + "/toolbox/fixtures/exp_model/";
    for (const char* f : {"model.sh", "model.tpl", "model.ins"}) {
        dir.write(f, testing_support::read_file(fixtures + f));
    }
    // A file written through a stream is not made executable, and the model is a script that has
    // to be run.
    std::filesystem::permissions(dir.file("model.sh"), std::filesystem::perms::owner_all);
    toolbox_test::ControlSpec spec;
    spec.mode = c.mode;
    spec.params = {c.a, c.b};
    spec.obs = {"y0 2.05 1.0 heads", "y1 1.18 1.0 heads", "y2 0.76 1.0 heads", "y3 0.43 1.0 heads",
                "y4 0.28 1.0 heads"};
    dir.write("case.pst", spec.text());
    dir.write("initials.par", c.initials);
    if (!c.signals.empty()) dir.write("signals.par", c.signals);
}

// The best point and its value from the "all" block of "allcmaes.dat".
struct BestEver {
    double evaluations = 0.0;
    double phi = 0.0;
    double a = 0.0;
    double b = 0.0;
};

// Takes the first match, and the pattern fits two coordinates only. If nothing matches, the zeros
// of a default BestEver come back; they lie outside the tolerances of expect_optimum, so a changed
// file layout shows as a failed test.
BestEver best_ever(const TempDir& dir) {
    const std::string all = dir.read("allcmaes.dat");
    static const std::regex line(
        "xbestever found after ([0-9]+) evaluations, function value (\\S+)\n\\s*(\\S+)\\s+(\\S+)\n");
    std::smatch m;
    BestEver b;
    if (!std::regex_search(all, m, line)) return b;
    b.evaluations = std::stod(m[1]);
    b.phi = std::stod(m[2]);
    b.a = std::stod(m[3]);
    b.b = std::stod(m[4]);
    return b;
}

int runs_logged(const TempDir& dir) {
    const std::string log = dir.read("runs.log");
    return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
}

void expect_optimum(const TempDir& dir) {
    const BestEver best = best_ever(dir);
    // Close to its minimum phi changes only with the square of the parameter error, so a and b are
    // held to 1e-3 relative (about 0.002 and 0.0005) while phi is held to 1e-4 (about 3e-7).
    EXPECT_NEAR(best.a, kOptimumA, 1e-3 * kOptimumA);
    EXPECT_NEAR(best.b, kOptimumB, 1e-3 * std::fabs(kOptimumB));
    EXPECT_NEAR(best.phi, kOptimumPhi, 1e-4 * kOptimumPhi);
}

// Model runs and predictions per generation, from the console lines.
struct GenerationCount {
    int runs = 0;
    int predicted = 0;
};

std::vector<GenerationCount> generations_of(const std::string& out) {
    std::vector<GenerationCount> gens;
    // Line breaks before "For i = " mark the start of a generation; a "For i = " without all three
    // counts towards the generation already open.
    std::size_t at = out.find("\n\n\nFor i = ");
    while (at != std::string::npos) {
        const std::size_t next = out.find("\n\n\nFor i = ", at + 1);
        const std::string chunk = out.substr(at, next == std::string::npos ? std::string::npos : next - at);
        GenerationCount g;
        for (std::size_t p = chunk.find("For i = "); p != std::string::npos; p = chunk.find("For i = ", p + 1)) {
            const std::size_t end = chunk.find('\n', p);
            // A value beginning with this run of nines marks a candidate that was predicted and
            // not run.
            const bool predicted = chunk.substr(p, end - p).find(", 9999999999999") != std::string::npos;
            (predicted ? g.predicted : g.runs) += 1;
        }
        gens.push_back(g);
        at = next;
    }
    return gens;
}

// lambda 6, two coordinates: the surrogate starts once 3 points are stored
// (after generation 1); its first generation runs all 6 candidates in the
// first batch, the next one runs 6 - 1 first.
void expect_batches(const std::string& out) {
    const std::vector<GenerationCount> gens = generations_of(out);
    ASSERT_GE(gens.size(), 3u);
    EXPECT_EQ(gens[0].runs, 6);
    EXPECT_EQ(gens[0].predicted, 0);
    EXPECT_EQ(gens[1].runs, 6);
    EXPECT_EQ(gens[1].predicted, 0);
    EXPECT_GE(gens[2].runs, 5);
    int predicted = 0;
    // The third generation may still run all six candidates, so predictions are looked for across
    // the whole search.
    for (const GenerationCount& g : gens) predicted += g.predicted;
    EXPECT_GT(predicted, 0);
}

class CmaesModes : public testing::TestWithParam<const char*> {};

// Both modes from seed 5; the model runs of each are printed side by side.
TEST_P(CmaesModes, ReachTheLeastSquaresOptimum) {
    const std::string mode = GetParam();
    TempDir dir;
    Case c;
    c.mode = mode;
    prepare(dir, c);
    const auto result = testing_support::run_program(TOOLBOX_BIN, "case.pst", dir.path());
    ASSERT_EQ(result.exit_code, 0) << result.out.substr(0, 2000);
    expect_optimum(dir);
    const int runs = runs_logged(dir);
    const std::string test_prn = dir.read("test.prn");
    // With one iteration the best value and the average are the same number; the optimum 0.0030055
    // printed with six decimals fits "0.00" plus four digits. regex_match covers the whole file,
    // so no line break may follow the last value.
    EXPECT_TRUE(
        std::regex_match(test_prn, std::regex("The best function value for iteration 1 is 0\\.00[0-9]{4}\n"
                                              "\nThe average of all the best function values is 0\\.00[0-9]{4}")))
        << test_prn;
    const std::string calls = dir.read("cmaes_calls3j.prn");
    // "cmaes" archives nothing (count 1); "cmaesrbf" archives every model run
    // and the count is one more than the points stored.
    const int archive_count = mode == "cmaes" ? 1 : runs + 1;
    // rfind from position 0 tests for a prefix, and the tab keeps a count of 1 from matching 12.
    EXPECT_EQ(calls.rfind(std::to_string(archive_count) + "\t", 0), 0u) << calls;
    EXPECT_NE(calls.find("Stop:\nTolFun"), std::string::npos) << calls;
    EXPECT_NE(result.out.find("For i = 0, fitness value = "), std::string::npos);
    if (mode == "cmaesrbf") expect_batches(result.out);
    std::printf("model runs from seed 5: %s %d\n", mode.c_str(), runs);
    RecordProperty("model_runs", runs);
}

INSTANTIATE_TEST_SUITE_P(Search, CmaesModes, testing::Values("cmaes", "cmaesrbf"));

TEST(CmaesCalibration, AStopBeforeTheFirstGenerationReportsThatNothingWasEvaluated) {
    TempDir dir;
    Case c;
    c.signals = "stop now\n";
    prepare(dir, c);
    const auto result = testing_support::run_program(TOOLBOX_BIN, "case.pst", dir.path());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find("Stop:\nManual: stop signal read\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("No candidate was evaluated: the search stopped before its first generation."),
              std::string::npos);
    // The file must exist, since reading a missing one throws, but it has to be empty. The absent
    // run log then shows that no model run was recorded.
    EXPECT_EQ(dir.read("test.prn"), "");
    EXPECT_FALSE(dir.exists("runs.log"));
}

TEST(CmaesCalibration, CandidatesThatStayOutsideTheBoundsAreClippedAndCounted) {
    TempDir dir;
    Case c;
    // The allowed range for b is 1e-7 wide while its standard deviation starts at 0.2, so one draw
    // falls inside with a chance of about 2e-7. Over 6 candidates with 1000 draws each that is
    // about 0.001, so all six are expected to run out of draws and be clipped.
    c.b = "b none relative -1.0 -1.0000001 -1.0 g1 1.0 0.0 1";
    c.signals = "stop MaxIter 1\n";
    prepare(dir, c);
    const auto result = testing_support::run_program(TOOLBOX_BIN, "case.pst", dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.out.substr(0, 2000);
    const std::string note = "6 candidate(s) of generation 1 still outside the parameter bounds after 1000 draws "
                             "were clipped to the bounds.";
    EXPECT_NE(result.out.find(note), std::string::npos) << result.out.substr(0, 3000);
    EXPECT_NE(dir.read("errcmaes.err").find(note), std::string::npos);
    // A candidate below the range lands on -1.0000001 and one above it on -1.0. Seven decimals are
    // enough to tell the two apart, and either may be the last one written.
    const std::string input = dir.read("model.in");
    EXPECT_TRUE(input.find("b = -1.0000000E+000") != std::string::npos ||
                input.find("b = -1.0000001E+000") != std::string::npos)
        << input;
}

TEST(CmaesCalibration, CandidatesOnABoundAreKept) {
    toolbox::ControlRecord r;
    testing_support::TempDir dir;
    ASSERT_EQ(toolbox_test::read_control(r, toolbox_test::ControlSpec().text()), 0);
    toolbox::CountParameterKinds(r);
    toolbox::cmaes_t t;
    // One row per candidate in search coordinates: a as it is, b as log10, so the limits here are
    // -10 to 10 and 0 to 4. The bounds themselves belong to the range, and 10.000001 is already
    // outside.
    t.population = {{-10.0, 0.0}, {10.0, 4.0}, {10.000001, 2.0}, {0.0, -0.0001}};
    EXPECT_EQ(toolbox::CmaesCandidateInBounds(t, r, 0), 1);  // a on its lower bound, log10(1) on b's
    EXPECT_EQ(toolbox::CmaesCandidateInBounds(t, r, 1), 1);  // both on their upper bounds
    EXPECT_EQ(toolbox::CmaesCandidateInBounds(t, r, 2), 0);
    EXPECT_EQ(toolbox::CmaesCandidateInBounds(t, r, 3), 0);
}

TEST(CmaesCalibration, AFailedModelRunEndsTheSearch) {
    TempDir dir;
    Case c;
    prepare(dir, c);
    // The script is replaced after prepare, which would otherwise overwrite it with the working
    // model. It removes model.out and writes no new one, so the run yields no output to read.
    dir.write("model.sh", "#!/bin/sh\nrm -f model.out\n");
    std::filesystem::permissions(dir.file("model.sh"), std::filesystem::perms::owner_all);
    const auto result = testing_support::run_program(TOOLBOX_BIN, "case.pst", dir.path());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find("The model run for candidate 0 failed; the CMA-ES search stops."), std::string::npos)
        << result.out;
    EXPECT_EQ(dir.read("test.prn"), "");
}

TEST(CmaesCalibration, RbfModeRunsTheSelfTest) {
    TempDir dir;
    Case c;
    c.mode = "rbf";
    prepare(dir, c);
    // run_program ties standard input to /dev/null, so an inner shell pipes in a line of input. A
    // pipeline's status is that of its last command, so the exit code is still the toolbox's.
    const auto result = testing_support::run_program(
        "/bin/sh", "-c 'echo 123456 | \"" + std::string(TOOLBOX_BIN) + "\" case.pst'", dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.out;
    const std::string centres = dir.read("centers.txt");
    EXPECT_EQ(std::count(centres.begin(), centres.end(), '\n'), 100);
}

}  // namespace
