// The surrogate system's LU decomposition compiled for the wider instruction
// sets gives the factors, scales and pivots of the baseline to the last bit:
// each set this processor runs decomposes the same interpolation systems as
// the baseline and every value written is compared bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "toolbox/search/rbf_lu.h"

namespace {

using zorva::kernel_isa;

struct wide_set {
    kernel_isa isa;
    const char* name;
};
constexpr wide_set wide_sets[] = {{kernel_isa::v3, "x86-64-v3"}, {kernel_isa::v4, "x86-64-v4"}};

// The interpolation system of n random centres in N coordinates (cubic
// kernel, linear tail), as the surrogate builds it, in rows of `stride`
// elements (wider than the system, as the surrogate's reused storage).
// With `repeats`, some centres repeat an earlier one and one coordinate is
// zero for all: the decomposition then meets equal merits and zero pivots.
struct lu_case {
    int m = 0;
    int stride = 0;
    std::vector<double> matrix;
    std::vector<double*> rows;
    std::vector<double> scale;
    std::vector<int> pivot;

    lu_case(unsigned seed, int n, int N, bool repeats) : m(n + N + 1), stride(m + 3) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> uniform(-1.0, 1.0);
        // Centre i's coordinate k at x[i * N + k].
        std::vector<double> x(static_cast<std::size_t>(n) * static_cast<std::size_t>(N));
        auto coord = [&](int i, int k) -> double& { return x[static_cast<std::size_t>(i * N + k)]; };
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < N; ++k) {
                coord(i, k) = repeats && k == 0 ? 0.0 : uniform(random);
                if (repeats && i % 7 == 6) coord(i, k) = coord(i - 3, k);
            }
        matrix.assign(static_cast<std::size_t>(m) * static_cast<std::size_t>(stride), 0.0);
        auto at = [&](int i, int j) -> double& {
            return matrix[static_cast<std::size_t>(i) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(j)];
        };
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < i; ++j) {
                double sum = 0.0;
                for (int k = 0; k < N; ++k) {
                    const double d = coord(i, k) - coord(j, k);
                    sum += d * d;
                }
                const double r = std::sqrt(sum);
                at(i, j) = at(j, i) = r * r * r;
            }
            for (int k = 0; k < N; ++k) at(i, n + k) = at(n + k, i) = coord(i, k);
            at(i, m - 1) = at(m - 1, i) = 1.0;
        }
        for (int i = 0; i < m; ++i) rows.push_back(&at(i, 0));
        scale.assign(static_cast<std::size_t>(m), 0.0);
        pivot.assign(static_cast<std::size_t>(m), 0);
    }

    void decompose(toolbox::rbf_lu_fn* kernel) { kernel(rows.data(), m, scale.data(), pivot.data()); }
};

void expect_same_bits(const std::vector<double>& base, const std::vector<double>& wide, const std::string& what) {
    ASSERT_EQ(base.size(), wide.size()) << what;
    for (std::size_t i = 0; i < base.size(); ++i)
        if (std::bit_cast<std::uint64_t>(base[i]) != std::bit_cast<std::uint64_t>(wide[i])) {
            ADD_FAILURE() << what << " differs at " << i << ": " << base[i] << " vs " << wide[i];
            return;
        }
}

TEST(RbfLuIsa, ChosenSetRunsOnThisProcessor) {
    EXPECT_TRUE(zorva::kernel_isa_supported(zorva::selected_kernel_isa()));
    EXPECT_NE(toolbox::rbf_lu_decompose_for(zorva::selected_kernel_isa()), nullptr);
    for (const wide_set& s : wide_sets)
        EXPECT_EQ(toolbox::rbf_lu_decompose_for(s.isa) != nullptr, zorva::kernel_isa_built(s.isa)) << s.name;
}

TEST(RbfLuIsa, WideDecompositionGivesTheBaselineBits) {
    // Sizes around and between the vector widths; one system with repeated
    // centres and a zero coordinate.
    struct shape {
        int n, N;
        bool repeats;
    };
    const shape shapes[] = {{3, 1, false}, {12, 4, false}, {37, 4, false}, {66, 10, false}, {45, 5, true}};
    int compared = 0;
    for (const wide_set& s : wide_sets) {
        if (!zorva::kernel_isa_supported(s.isa)) continue;
        for (unsigned seed = 1; seed <= 2; ++seed)
            for (const shape& sh : shapes) {
                lu_case base(seed, sh.n, sh.N, sh.repeats), wide(seed, sh.n, sh.N, sh.repeats);
                base.decompose(toolbox::rbf_lu_decompose_for(kernel_isa::base));
                wide.decompose(toolbox::rbf_lu_decompose_for(s.isa));
                const std::string what = std::string(s.name) + " seed " + std::to_string(seed) + " order " +
                                         std::to_string(base.m) + ": ";
                expect_same_bits(base.matrix, wide.matrix, what + "factors");
                expect_same_bits(base.scale, wide.scale, what + "scales");
                EXPECT_EQ(base.pivot, wide.pivot) << what << "pivots";
                ++compared;
            }
    }
    if (compared == 0) GTEST_SKIP() << "no wider instruction set built or run here";
}

}  // namespace
