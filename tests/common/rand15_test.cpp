// Tests of the 0..32767 generator: its range, the known sequence for seed 1,
// and reproducibility after reseeding.
#include "common/rand15.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<int> draw(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(rt::rand15());
    return values;
}

TEST(Rand15, SeedOneGivesTheClassicSequence) {
    rt::rand15_seed(1);
    EXPECT_EQ(draw(5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST(Rand15, StaysWithinRangeAndCoversIt) {
    rt::rand15_seed(12345);
    int low = rt::rand15_max;
    int high = 0;
    for (int value : draw(200000)) {
        ASSERT_GE(value, 0);
        ASSERT_LE(value, rt::rand15_max);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_LT(low, 50);
    EXPECT_GT(high, rt::rand15_max - 50);
}

TEST(Rand15, ReseedingRepeatsTheSequence) {
    rt::rand15_seed(2024);
    const std::vector<int> first = draw(100);
    rt::rand15_seed(2024);
    EXPECT_EQ(draw(100), first);
    rt::rand15_seed(2025);
    EXPECT_NE(draw(100), first);
}

}  // namespace
