// Index sort: orders, ties, short and long inputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "numerics_test_support.h"

namespace {

using namespace numerics_test;

// Feeds the index sort with hand-written orders and repeatable pseudo-random keys, then checks the
// returned indices instead of a sorted array. The generator relies on unsigned wrap-around, so a
// given n and distinct yield the same keys on each run; with distinct = 3 they are -3.5, -2.5 and
// -1.5. The test accepts any order among equal keys.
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
        // The range checks must abort the test, since the value is used as a subscript just below.
        ASSERT_GE(indx[j], 1);
        ASSERT_LE(indx[j], n);
        ++seen[static_cast<size_t>(indx[j])];
        if (j > 1) {
            EXPECT_LE(arr[indx[j - 1]], arr[indx[j]]) << "at " << j;
        }
    }
    // Ordered keys alone could come from one index repeated, so each index must also occur exactly
    // once.
    for (int i = 1; i <= n; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], 1);
    EXPECT_EQ(arr[1], values[0]);  // the keys are not moved
}

INSTANTIATE_TEST_SUITE_P(Orders, IndexSort, ::testing::ValuesIn(kOrders), CaseName());

}  // namespace
