// The uniform deviate generator: values against an independent computation
// and restarts.
#include "common/uniform_deviate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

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

TEST(UniformDeviate, FollowsTheGeneratorAndRestartsOnANegativeSeed) {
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
