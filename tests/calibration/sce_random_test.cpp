// The SCE-UA generator: its first draws for a seed, a seed and its negative
// alike, seed 0 as the default seed, and Gaussian deviates in pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/calibration/sce_random.h"

namespace {

using zorva::sce_gaussian;
using zorva::sce_seed;
using zorva::sce_uniform;

std::vector<double> first_draws(int seed, int count) {
    int state = 0;
    sce_seed(state, seed);
    std::vector<double> draws;
    for (int k = 0; k < count; ++k) draws.push_back(sce_uniform(state));
    return draws;
}

TEST(SceRandom, FirstDrawsForASeedItsNegativeAndSeedZero) {
    // The minimal-standard generator behind its 32-entry shuffle table,
    // worked out apart from the model for the seeds 3737 and 12345.
    const std::vector<double> for_3737 = {0.33407430459469289, 0.3492514394918696, 0.58959655211753981,
                                          0.46962609117367587, 0.1256698305372474};
    const std::vector<double> for_12345 = {0.92312057173024886, 0.33314661231504128, 0.19788841865858456,
                                           0.94942172102137545, 0.7838003895170057};
    struct Case {
        int seed;
        const std::vector<double>* expected;
    };
    for (const Case& c : {Case{3737, &for_3737}, Case{-3737, &for_3737}, Case{0, &for_3737},
                          Case{12345, &for_12345}, Case{-12345, &for_12345}}) {
        const std::vector<double> draws = first_draws(c.seed, 5);
        for (std::size_t k = 0; k < draws.size(); ++k)
            EXPECT_DOUBLE_EQ(draws[k], (*c.expected)[k]) << "seed " << c.seed << " draw " << k;
    }
}

TEST(SceRandom, ReseedingRepeatsTheGaussianSequence) {
    int state = 0;
    sce_seed(state, 77);
    std::vector<double> first;
    for (int k = 0; k < 2001; ++k) first.push_back(sce_gaussian(state));  // odd: a spare is left over
    sce_seed(state, -77);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(sce_gaussian(state), first[static_cast<std::size_t>(k)]) << k;

    double sum = 0.0;
    double squares = 0.0;
    for (double g : first) {
        sum += g;
        squares += g * g;
    }
    const double mean = sum / 2001.0;
    EXPECT_NEAR(mean, 0.0, 0.1);
    EXPECT_NEAR(squares / 2001.0 - mean * mean, 1.0, 0.1);
}

}  // namespace
