// The signals file and the output keys: stop lines, checks, print and write
// lines, the "all" block, the queries by key.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "cmaes_test_support.h"
#include "common/print_format.h"

namespace {

using namespace toolbox;
using cmaes_test::Folder;

// Exercises the signals file and the keyed output of the engine on a sum of squares. A search is
// set up from a written "initials.par" and advanced by minimise, which applies "signals.par"
// before the first generation and after each one. Tests then change the criteria, write values by
// key or query them, and compare with the engine's state or with golden files. The fixed seed
// makes those golden numbers repeatable, while times have to be masked.
double sphere(const std::vector<double>& x) {
    double s = 0.0;
    for (double v : x) s += v * v;
    return s;
}

// A 3-dimensional sphere search from seed 7 after `generations` generations.
struct Search {
    // Declared before the engine state, so the scratch folder is the working folder before setup
    // runs and is removed after t is destroyed.
    Folder folder;
    cmaes_t t;
    explicit Search(int generations) {
        folder.dir.write("initials.par", cmaes_test::initials(3, 1.0, 0.5, 7));
        cmaes_Setup(t, 0, nullptr, nullptr, 0, 0, "initials.par", cmaes_test::record_with(3));
        // The generation count is an upper bound: minimise ends sooner if a stop criterion holds.
        cmaes_test::minimise(t, sphere, generations);
    }
    // Returns just the text of this query. The engine appends to the file, so the output of an
    // earlier call has to be removed first.
    std::string keys(const std::string& k) {
        std::string out;
        std::remove("keys.txt");
        cmaes_AppendToFile(t, k, "keys.txt");
        return folder.dir.read("keys.txt");
    }
};

TEST(CmaesSignals, StopLinesChangeTheCriteria) {
    Search s(2);
    s.folder.dir.write("signals.par",
                       "% comment\nstop MaxFunEvals 100\nstop MaxIter 7\nstop Fitness 1e-3\nstop TolFunHist 1e-9\n"
                       "stop TolFun 1e-8\nstop TolX 1e-6\nstop TolUpXFactor 50\nstop TolFun\n"
                       "check eigen 1\nmaxTimeFractionForEigendecompostion 0.5\n");
    cmaes_ApplySignals(s.t, "signals.par");
    const readpara_t& sp = s.t.sp;
    EXPECT_EQ(sp.stopMaxFunEvals, 100.0);
    EXPECT_EQ(sp.stopMaxIter, 7.0);
    EXPECT_EQ(sp.stopFitness, 1e-3);
    EXPECT_EQ(sp.stopFitnessGiven, 1);
    EXPECT_EQ(sp.stopTolFunHist, 1e-9);
    EXPECT_EQ(sp.stopTolFun, 1e-8);  // the line without a value changes nothing
    EXPECT_EQ(sp.stopTolX, 1e-6);
    EXPECT_EQ(sp.stopTolUpXFactor, 50.0);
    EXPECT_EQ(s.t.flg_check_eigen, 1);
    EXPECT_EQ(sp.maxTimeFractionForEigendecompostion, 0.5);
    // Changing the limits does not itself request a stop; the flag is still clear until "stop now"
    // is read.
    EXPECT_EQ(s.t.flg_stop, 0);
    // The new text replaces the earlier signals file, so this second pass sees a switch-off of the
    // eigen check followed by the manual stop.
    s.folder.dir.write("signals.par", "check eigen 0\nstop now\n");
    cmaes_ApplySignals(s.t, "signals.par");
    EXPECT_EQ(s.t.flg_check_eigen, 0);
    // The stop request becomes visible as a line in the text of cmaes_StopTests, which is what
    // ends the loop in minimise.
    const std::string stop = cmaes_StopTests(s.t);
    EXPECT_NE(stop.find("Manual: stop signal read\n"), std::string::npos) << stop;
}

TEST(CmaesSignals, PrintAndWriteLinesFollowTheirLayout) {
    // The Search helper does not fit here: it runs its generations while being constructed, and
    // the signals file has to exist and the console be captured before that.
    Folder folder;
    folder.dir.write("initials.par", cmaes_test::initials(3, 1.0, 0.5, 7));
    folder.dir.write("signals.par", "print eval+sigma\nwrite eval+fbestever+sigma+xmean out.dat\n");
    cmaes_t t;
    cmaes_Setup(t, 0, nullptr, nullptr, 0, 0, "initials.par", cmaes_test::record_with(3));
    const std::string console = testing_support::console_of([&] { cmaes_test::minimise(t, sphere, 4); });
    // The first line comes from the signals applied before any generation, so it shows 0
    // evaluations and the starting deviation 0.5, with a three-digit exponent.
    EXPECT_TRUE(std::regex_search(console, std::regex("^0\t5\\.0000e-001\n"))) << console;
    const std::string golden =
        testing_support::read_file(std::string(TESTS_DIR) + "/toolbox/fixtures/cmaes_golden/signals_write.dat");
    EXPECT_EQ(cmaes_test::mask_times(folder.dir.read("out.dat")), golden);
}

TEST(CmaesOutput, KeysWriteTheirValues) {
    Search s(5);
    EXPECT_EQ(s.keys("eval+sigma"), rt::format("%.0f\t%.4e\n", s.t.countevals, s.t.sigma));
    // Both "dim" and "N" give the dimension 3, the population is 4 + (int)(3 ln 3) = 7, and the
    // key "0" writes a plain zero.
    EXPECT_EQ(s.keys("dim+lambda+N+0"), "3\t7\t3\t0\n");
    EXPECT_EQ(s.keys("gen"), rt::format("%.0f\n", s.t.gen));
    // Three coordinates: the spacing of "few(diag(D))" is at least one value.
    const std::string few = s.keys("few(diag(D))");
    // Three values on one row are separated by two tabs.
    EXPECT_EQ(std::count(few.begin(), few.end(), '\t'), 2) << few;
    // An unknown key writes nothing and the keys after it are still handled. The log quotes the
    // rest of the list from the unknown key on, hence 'nokey+eval'.
    EXPECT_EQ(s.keys("nokey+eval"), rt::format("%.0f\n", s.t.countevals));
    EXPECT_NE(s.folder.dir.read("errcmaes.err").find("cmaes_t:WriteToFilePtr(): unrecognized key 'nokey+eval'"),
              std::string::npos);
    EXPECT_EQ(cmaes_Get(s.t, "popsize"), 7.0);
    EXPECT_EQ(cmaes_Get(s.t, "lambda"), 7.0);
    EXPECT_EQ(cmaes_Get(s.t, "n"), 3.0);
    EXPECT_EQ(cmaes_Get(s.t, "eval"), s.t.countevals);
    EXPECT_EQ(cmaes_NewCopyByKey(s.t, "xmean"), s.t.xmean);
}

TEST(CmaesOutputDeathTest, AnUnknownQueryStops) {
    Search s(1);
    // Unlike an unknown output key, which is logged and passed over, an unknown query ends the
    // program with code 1.
    EXPECT_EXIT(cmaes_Get(s.t, "nosuchkey"), testing::ExitedWithCode(1), "");
    EXPECT_NE(
        s.folder.dir.read("errcmaes.err").find("cmaes_Get(cmaes_t, char const * s): No match found for s='nosuchkey'"),
        std::string::npos);
}

TEST(CmaesOutput, AllBlockFollowsItsLayout) {
    Search s(30);
    std::string all = cmaes_test::mask_times(s.keys("all"));
    // The CPU time varies from run to run too, and the time-stamp mask does not cover it.
    all = std::regex_replace(all, std::regex("elapsed \\(CPU\\) time \\[s\\] [0-9.]+"), "elapsed (CPU) time [s] <cpu>");
    const std::string golden =
        testing_support::read_file(std::string(TESTS_DIR) + "/toolbox/fixtures/cmaes_golden/all_block.dat");
    EXPECT_EQ(all, golden);
}

}  // namespace
