// Index sort (orders, ties, short and long inputs) and the uniform deviate
// generator (values against an independent computation, restarts).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "numerics_test_support.h"

namespace {

using namespace numerics_test;

std::vector<double> pseudo_values(int n, int distinct) {
    std::vector<double> v;
    std::uint32_t a = 12345;
    for (int i = 0; i < n; ++i) {
        a = a * 1664525U + 1013904223U;
        v.push_back(static_cast<double>((a >> 8) % static_cast<std::uint32_t>(distinct)) - 3.5);
    }
    return v;
}

const Named<std::vector<double>> kOrders[] = {
    {"single", {42}},
    {"two_in_order", {1, 2}},
    {"two_reversed", {2, 1}},
    {"descending_ten", {5, 4, 3, 2, 1, 0, -1, -2, -3, -4}},
    {"repeating_ties", {3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}},
    {"all_equal", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
    {"many_distinct", pseudo_values(200, 1000)},
    {"long_with_three_keys", pseudo_values(5000, 3)},
};

class IndexSort : public ::testing::TestWithParam<Named<std::vector<double>>> {};

TEST_P(IndexSort, GivesAPermutationThatOrdersTheKeys) {
    const std::vector<double>& values = GetParam().value;
    const int n = static_cast<int>(values.size());
    const DoubleVector arr = from_values(values);
    IntVector indx = ivector(1, n);
    indexx(n, arr, indx);

    std::vector<int> seen(static_cast<size_t>(n) + 1, 0);
    for (int j = 1; j <= n; ++j) {
        ASSERT_GE(indx[j], 1);
        ASSERT_LE(indx[j], n);
        ++seen[static_cast<size_t>(indx[j])];
        if (j > 1) {
            EXPECT_LE(arr[indx[j - 1]], arr[indx[j]]) << "at " << j;
        }
    }
    for (int i = 1; i <= n; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], 1);
    EXPECT_EQ(arr[1], values[0]);  // the keys are not moved
}

INSTANTIATE_TEST_SUITE_P(Orders, IndexSort, ::testing::ValuesIn(kOrders), CaseName());

// The minimal-standard generator with its shuffle table, done here with 64-bit
// products instead of Schrage's method.
class ReferenceDeviate {
public:
    explicit ReferenceDeviate(int seed) {
        state_ = seed < 0 ? -static_cast<std::int64_t>(seed) : 1;
        for (int j = 39; j >= 0; --j) {
            advance();
            if (j < 32) table_[j] = state_;
        }
        last_ = table_[0];
    }
    double next() {
        advance();
        const int j = static_cast<int>(last_ / 67108864);
        last_ = table_[j];
        table_[j] = state_;
        const double v = 4.656612875245797e-10 * static_cast<double>(last_);
        return v > 0.99999988 ? 0.99999988 : v;
    }
    std::int64_t state() const { return state_; }

private:
    void advance() { state_ = (state_ * 16807) % 2147483647; }
    std::int64_t state_;
    std::int64_t table_[32] = {};
    std::int64_t last_ = 0;
};

TEST(NumericsUniformDeviate, FollowsTheGeneratorAndRestartsOnANegativeSeed) {
    for (int start : {-1, -98765, -2000000000}) {
        int seed = start;
        ReferenceDeviate reference(start);
        std::vector<double> first;
        for (int k = 0; k < 500; ++k) {
            const double u = uniform_deviate(seed);
            ASSERT_DOUBLE_EQ(u, reference.next()) << "seed " << start << " value " << k;
            ASSERT_GT(u, 0.0);
            ASSERT_LT(u, 1.0);
            EXPECT_EQ(seed, reference.state());
            first.push_back(u);
        }
        seed = start;  // a negative seed restarts the same sequence
        for (int k = 0; k < 5; ++k) EXPECT_EQ(uniform_deviate(seed), first[static_cast<size_t>(k)]);
    }
}

}  // namespace
