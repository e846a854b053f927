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

// Seeds made of the clock and neighbouring process ids differ by a few units;
// scrambled, their first draws spread over the range (as given, they lie
// within a few parts in 32768). A seed given as it is keeps its sequence.
TEST(Rand15, ScrambledNeighbouringSeedsDrawApart) {
    for (unsigned base : {1766000000u, 1766012345u, 4000u}) {
        std::vector<int> plain;
        std::vector<int> scrambled;
        for (unsigned k = 0; k < 6; ++k) {
            rt::rand15_seed(base + k);
            plain.push_back(rt::rand15());
            rt::rand15_seed_scrambled(base + k);
            scrambled.push_back(rt::rand15());
        }
        const auto [plain_low, plain_high] = std::minmax_element(plain.begin(), plain.end());
        EXPECT_LT(*plain_high - *plain_low, 40) << base;
        std::sort(scrambled.begin(), scrambled.end());
        EXPECT_EQ(std::adjacent_find(scrambled.begin(), scrambled.end()), scrambled.end()) << base;
        EXPECT_GT(scrambled.back() - scrambled.front(), rt::rand15_max / 4) << base;
    }
    rt::rand15_seed_scrambled(2024);
    const std::vector<int> first = draw(100);
    rt::rand15_seed(rt::scramble_seed(2024));
    EXPECT_EQ(draw(100), first);
}

}  // namespace
