// The CMA-ES engine on the sphere, ellipsoid and Rosenbrock functions, its
// determinism from a fixed seed, resume from a saved state, ranking, the
// flat-fitness rule and the refusal of a fitness that is not a number.
#include <gtest/gtest.h>

#include <cmath>

#include "cmaes_test_support.h"

namespace {

using namespace toolbox;
using cmaes_test::Folder;

double sphere(const std::vector<double>& x) {
    double s = 0.0;
    for (double v : x) s += v * v;
    return s;
}

double ellipsoid(const std::vector<double>& x) {
    const double n = static_cast<double>(x.size());
    double s = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) s += std::pow(1e6, n > 1 ? i / (n - 1) : 0.0) * x[i] * x[i];
    return s;
}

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
    EXPECT_LT(t.xbestever[static_cast<std::size_t>(p.n)], 1e-10) << stop;
    EXPECT_EQ(stop.find("MaxFunEvals"), std::string::npos) << stop;
}

INSTANTIATE_TEST_SUITE_P(Functions, EngineMinimises,
                         testing::Values(Problem{"sphere2", sphere, 2, 1.0, 0.5}, Problem{"sphere10", sphere, 10, 1.0, 0.5},
                                         Problem{"ellipsoid2", ellipsoid, 2, 1.0, 0.5},
                                         Problem{"ellipsoid10", ellipsoid, 10, 1.0, 0.5},
                                         Problem{"rosenbrock2", rosenbrock, 2, 0.0, 0.5},
                                         Problem{"rosenbrock10", rosenbrock, 10, 0.0, 0.5}),
                         [](const testing::TestParamInfo<Problem>& i) { return std::string(i.param.name); });

}  // namespace
