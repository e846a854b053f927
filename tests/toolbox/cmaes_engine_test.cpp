// The CMA-ES engine on the sphere, ellipsoid and Rosenbrock functions, its
// determinism from a fixed seed, resume from a saved state, ranking, the
// flat-fitness rule and the refusal of a fitness that is not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cmaes_test_support.h"

namespace {

using namespace toolbox;
using cmaes_test::Folder;

double sphere(const std::vector<double>& x) {
    double s = 0.0;
    for (double v : x) s += v * v;
    return s;
}

// The weights grow geometrically from 1 for the first coordinate to 1e6 for the last; with three
// coordinates they would be 1, 1000 and 1e6. The test on n avoids 0/0 for a single coordinate.
double ellipsoid(const std::vector<double>& x) {
    const double n = static_cast<double>(x.size());
    double s = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i)
        s += std::pow(1e6, n > 1 ? static_cast<double>(i) / (n - 1) : 0.0) * x[i] * x[i];
    return s;
}

// The minimum is 0 where all coordinates are 1, so the start at 0 in the table below is not the
// solution. Writing i + 1 < size keeps the unsigned bound from wrapping for an empty vector.
double rosenbrock(const std::vector<double>& x) {
    double s = 0.0;
    for (std::size_t i = 0; i + 1 < x.size(); ++i) {
        s += 100.0 * std::pow(x[i] * x[i] - x[i + 1], 2) + std::pow(1.0 - x[i], 2);
    }
    return s;
}

struct Problem {
    const char* name;
    double (*f)(const std::vector<double>&);
    int n;
    double x0;
    double sd;
};

class EngineMinimises : public testing::TestWithParam<Problem> {};

TEST_P(EngineMinimises, ToBelowOneInTenBillion) {
    const Problem& p = GetParam();
    Folder folder;
    folder.dir.write("initials.par", cmaes_test::initials(p.n, p.x0, p.sd, 11));
    folder.dir.write("signals.par", cmaes_test::low_tolerances());
    cmaes_t t;
    cmaes_Setup(t, 0, nullptr, nullptr, 0, 0, "initials.par", cmaes_test::record_with(p.n));
    const std::string stop = cmaes_test::minimise(t, p.f);
    // xbestever holds the n coordinates of the best point, then its function value at index n and
    // the evaluation count at n + 1.
    EXPECT_LT(t.xbestever[static_cast<std::size_t>(p.n)], 1e-10) << stop;
    EXPECT_EQ(stop.find("MaxFunEvals"), std::string::npos) << stop;
}

INSTANTIATE_TEST_SUITE_P(
    Functions, EngineMinimises,
    testing::Values(Problem{"sphere2", sphere, 2, 1.0, 0.5}, Problem{"sphere10", sphere, 10, 1.0, 0.5},
                    Problem{"ellipsoid2", ellipsoid, 2, 1.0, 0.5}, Problem{"ellipsoid10", ellipsoid, 10, 1.0, 0.5},
                    Problem{"rosenbrock2", rosenbrock, 2, 0.0, 0.5}, Problem{"rosenbrock10", rosenbrock, 10, 0.0, 0.5}),
    [](const testing::TestParamInfo<Problem>& i) { return std::string(i.param.name); });

// A 3-dimensional sphere search of `generations` generations from seed `seed`.
struct SphereRun {
    Folder folder;
    cmaes_t t;
    explicit SphereRun(unsigned seed, const std::string& extra = "") {
        folder.dir.write("initials.par", cmaes_test::initials(3, 1.0, 0.5, seed) + extra);
        cmaes_Setup(t, 0, nullptr, nullptr, 0, 0, "initials.par", cmaes_test::record_with(3));
    }
    void run(int generations) { cmaes_test::minimise(t, sphere, generations); }
};

TEST(CmaesEngine, TheSameSeedGivesTheSameSearch) {
    SphereRun a(7);
    SphereRun b(7);
    a.run(60);
    b.run(60);
    // Compared without a tolerance: the same seed has to reproduce the same values exactly. The
    // third search, from seed 8, shows that the seed has an effect at all.
    EXPECT_EQ(a.t.xmean, b.t.xmean);
    EXPECT_EQ(a.t.cov, b.t.cov);
    EXPECT_EQ(a.t.sigma, b.t.sigma);
    EXPECT_EQ(a.t.xbestever, b.t.xbestever);
    SphereRun c(8);
    c.run(60);
    EXPECT_NE(a.t.xmean, c.t.xmean);
}

TEST(CmaesEngine, ResumeContinuesFromTheSavedDistribution) {
    SphereRun a(3);
    a.run(15);
    // Two sections: the second (the later state) is the one resumed.
    cmaes_AppendToFile(a.t, "resume", "saved.dat");
    a.run(5);
    cmaes_AppendToFile(a.t, "resume", "saved.dat");
    // a is not run after the second save, so its live state is the reference for what b reads
    // back.
    const cmaes_t& saved = a.t;

    cmaes_t b;
    a.folder.dir.write("resume.par", a.folder.dir.read("initials.par") + "resume saved.dat\n");
    cmaes_Setup(b, 0, nullptr, nullptr, 0, 0, "resume.par", cmaes_test::record_with(3));
    EXPECT_EQ(b.flg_resume_done, 1);
    // Written with six significant digits.
    for (std::size_t i = 0; i < 3; ++i) {
        // Rounding to six significant digits gives a relative error of at most 5e-6, so 1e-5 is
        // enough; the 1e-300 keeps the tolerance above zero when the saved value is 0.
        EXPECT_NEAR(b.xmean[i], saved.xmean[i], 1e-5 * std::fabs(saved.xmean[i]) + 1e-300);
        EXPECT_NEAR(b.path_c[i], saved.path_c[i], 1e-5 * std::fabs(saved.path_c[i]) + 1e-300);
        EXPECT_NEAR(b.path_sigma[i], saved.path_sigma[i], 1e-5 * std::fabs(saved.path_sigma[i]) + 1e-300);
        for (std::size_t j = 0; j <= i; ++j) {
            EXPECT_NEAR(b.cov[i * 3 + j], saved.cov[i * 3 + j], 1e-5 * std::fabs(saved.cov[i * 3 + j]) + 1e-300);
        }
    }
    EXPECT_NEAR(b.sigma, saved.sigma, 1e-5 * saved.sigma);
    // The eigen system was refreshed from the resumed covariance.
    EXPECT_NEAR(b.D[0] * b.D[0] + b.D[1] * b.D[1] + b.D[2] * b.D[2], b.cov[0] + b.cov[4] + b.cov[8], 1e-9 * b.cov[0]);
    // And the search goes on from there to the minimum.
    a.folder.dir.write("signals.par", cmaes_test::low_tolerances());
    cmaes_test::minimise(b, sphere);
    EXPECT_LT(b.xbestever[3], 1e-10);
}

TEST(CmaesEngineDeathTest, ResumeOfAnotherDimensionStops) {
    SphereRun a(3);
    a.run(2);
    cmaes_AppendToFile(a.t, "resume", "saved.dat");
    a.folder.dir.write("resume.par", "N 2\nresume saved.dat\n");
    cmaes_t b;
    // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test
    // program; the message is then read from the file that the child wrote.
    EXPECT_EXIT(cmaes_Setup(b, 0, nullptr, nullptr, 0, 0, "resume.par", cmaes_test::record_with(2)),
                testing::ExitedWithCode(1), "");
    EXPECT_NE(a.folder.dir.read("errcmaes.err").find("cmaes_resume_distribution(): Dimension numbers do not match"),
              std::string::npos);
}

TEST(CmaesEngine, CheckedEigenDecompositionsAreExactAndMinimalChangesAreKept) {
    SphereRun a(6, "diffMinChange 1\n1e-3\n");
    a.folder.dir.write("signals.par", "check eigen 1\n");
    a.run(200);
    EXPECT_EQ(a.t.flg_check_eigen, 1);
    EXPECT_GT(a.t.gen_of_eigensys_update, 10.0);
    const std::string log = a.folder.dir.exists("errcmaes.err") ? a.folder.dir.read("errcmaes.err") : "";
    EXPECT_EQ(log.find("imprecise result detected"), std::string::npos) << log;
    // Sampling raises sigma until every coordinate's standard deviation is 1e-3 or more.
    SamplePopulation(a.t);
    // i * 4 walks the diagonal 0, 4, 8 of the 3 x 3 matrix, and sigma times the root of a diagonal
    // entry is that coordinate's standard deviation. The limit 0.999e-3 leaves room for rounding.
    for (int i = 0; i < 3; ++i) EXPECT_GE(a.t.sigma * std::sqrt(a.t.cov[static_cast<std::size_t>(i * 4)]), 0.999e-3);
}

TEST(CmaesEngine, RankingPutsTheLaterOfEqualValuesFirst) {
    std::vector<int> index(4);
    // The 1.0 at index 2 comes before the 1.0 at index 1, then 2.0 at index 3 and 3.0 at index 0.
    AscendingIndexOrder({3.0, 1.0, 1.0, 2.0}, index);
    EXPECT_EQ(index, (std::vector<int>{2, 1, 3, 0}));
}

TEST(CmaesEngine, EqualFitnessRaisesSigmaAndTheFirstUpdateSetsTheBestPoint) {
    SphereRun a(4);
    SamplePopulation(a.t);
    std::vector<double> flat(static_cast<std::size_t>(a.t.sp.lambda), 1e9);
    const double sigma = a.t.sigma;
    cmaes_UpdateDistribution(a.t, flat);
    // The first update takes its best candidate whatever its value.
    EXPECT_EQ(a.t.xbestever[3], 1e9);
    // One generation of lambda candidates has been evaluated, so the count stored behind the value
    // is lambda.
    EXPECT_EQ(a.t.xbestever[4], a.t.sp.lambda);
    EXPECT_NE(a.folder.dir.read("errcmaes.err").find("Warning: sigma increased due to equal function values\n"
                                                     "   Reconsider the formulation of the objective function"),
              std::string::npos);
    // exp(0.2 + cs/damps) and the path-length update, which cannot undo it in one step.
    EXPECT_GT(a.t.sigma, sigma);
}

TEST(CmaesEngineDeathTest, AFitnessThatIsNotANumberIsRefused) {
    SphereRun a(4);
    SamplePopulation(a.t);
    std::vector<double> f(static_cast<std::size_t>(a.t.sp.lambda), 1.0);
    // Candidates count from 0 in the message, so index 2 is named as candidate 2.
    f[2] = std::nan("");
    EXPECT_EXIT(cmaes_UpdateDistribution(a.t, f), testing::ExitedWithCode(1), "");
    EXPECT_NE(a.folder.dir.read("errcmaes.err").find("the fitness value of candidate 2 is not a number"),
              std::string::npos);
}

TEST(CmaesEngine, StopTextHoldsEveryCriterionInOrder) {
    SphereRun a(5);
    a.run(3);
    readpara_t& sp = a.t.sp;
    // The limits are changed after the three generations, since they would have ended the search
    // early. Each is set so that its criterion holds: the tolerances are huge, the TolUpX factor
    // is tiny, and more than 1 evaluation and 1 iteration have been made.
    sp.stopFitnessGiven = 1;
    sp.stopFitness = 1e9;
    sp.stopTolFun = 1e9;
    sp.stopTolX = 1e9;
    sp.stopTolUpXFactor = 1e-9;
    sp.stopMaxFunEvals = 1;
    sp.stopMaxIter = 1;
    a.t.flg_stop = 1;
    const std::string stop = cmaes_StopTests(a.t);
    const char* order[] = {
        "Fitness:", "TolFun:", "TolX:", "TolUpX:", "MaxFunEvals:", "MaxIter:", "Manual: stop signal read\n"};
    // Each search starts where the last label was found, so a label in the wrong place fails even
    // if it is present.
    std::size_t at = 0;
    for (const char* line : order) {
        const std::size_t found = stop.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << stop;
        at = found;
    }
    // Longer than a fixed 320-character buffer would hold.
    EXPECT_GT(stop.size(), 320u);
}

TEST(CmaesEigen, DecomposesAndSortsAscending) {
    const int n = 4;
    std::vector<double> a = {4, 1, 3, -2, 1, 2, 0.5, 0, 3, 0.5, 5, 1, -2, 0, 1, 6};
    std::vector<double> values(n), vectors(n * n);
    EigenWork work;
    ASSERT_TRUE(SymmetricEigen(n, a, values, vectors, work));
    for (int i = 0; i + 1 < n; ++i) EXPECT_LE(values[i], values[i + 1]);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double r = 0.0;
            double o = 0.0;
            for (int k = 0; k < n; ++k) {
                // Eigenvectors are the columns of vectors. r rebuilds one entry of V diag(values)
                // V^T, which must give back the matrix; o is the product of columns i and j, 1 for
                // the same column and 0 otherwise.
                r += vectors[i * n + k] * values[k] * vectors[j * n + k];
                o += vectors[k * n + i] * vectors[k * n + j];
            }
            EXPECT_NEAR(r, a[i * n + j], 1e-12);
            EXPECT_NEAR(o, i == j ? 1.0 : 0.0, 1e-12);
        }
    }
}

TEST(CmaesEigen, AMatrixWithANonNumberFailsInsteadOfLoopingForever) {
    // The bad entry is at row 1, column 0, below the diagonal; the entry opposite it is a plain 0.
    std::vector<double> a = {1, 0, std::nan(""), 1};
    std::vector<double> values(2), vectors(4);
    EigenWork work;
    EXPECT_FALSE(SymmetricEigen(2, a, values, vectors, work));
    a = {1, 0, std::numeric_limits<double>::infinity(), 1};
    EXPECT_FALSE(SymmetricEigen(2, a, values, vectors, work));
}

TEST(CmaesRandom, SeedsNormalsAndLargeSeeds) {
    rng_t a, b;
    // Seed 0 has to behave as seed 1, so both generators give the same stream.
    rng_Seed(a, 0);
    rng_Seed(b, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rng_Uniform(a), rng_Uniform(b));
    // The second of a pair is the stored deviate u f.
    rng_Seed(a, 42);
    rng_Seed(b, 42);
    const double first = rng_Normal(a);
    EXPECT_EQ(a.stored, 1);
    EXPECT_EQ(rng_Normal(a), a.stored_deviate);
    double u = 0.0, v = 0.0, r = 0.0;
    // Repeats the polar method on b, which has the same seed and has drawn nothing since. u must
    // be drawn before v, and points at the centre or not inside the unit circle are rejected,
    // since the logarithm and the root need 0 < r < 1.
    do {
        u = 2.0 * rng_Uniform(b) - 1.0;
        v = 2.0 * rng_Uniform(b) - 1.0;
        r = u * u + v * v;
    } while (r >= 1.0 || r <= 0.0);
    EXPECT_DOUBLE_EQ(first, v * std::sqrt(-2.0 * std::log(r) / r));
    // Seeds beyond the signed range (as the clocks can give) stay in (0, 1).
    for (unsigned seed : {2147483647u, 2147483648u, 4294967295u}) {
        rng_Seed(a, seed);
        for (int i = 0; i < 1000; ++i) {
            const double x = rng_Uniform(a);
            ASSERT_GT(x, 0.0);
            ASSERT_LT(x, 1.0);
        }
    }
}

TEST(CmaesTiming, DifferencesAreNeverNegative) {
    EXPECT_EQ(TimingDifference(0.25, 0.3), 0.25);    // processor time while it moves
    EXPECT_EQ(TimingDifference(-5.0, 0.3), 0.3);     // a wrapped processor clock falls back to wall time
    // With a wall time of 2000 that value is returned although the processor time is positive; if
    // both are negative the result is 0.
    EXPECT_EQ(TimingDifference(0.25, 2000.0), 2000.0);
    EXPECT_EQ(TimingDifference(-1.0, -1.0), 0.0);
    timings_record t;
    timings_started(t);
    timings_tic(t);
    EXPECT_GE(timings_toc(t), 0.0);
    EXPECT_GE(t.total, 0.0);
}

}  // namespace
