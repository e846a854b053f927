// The superjunction system's LU factorisation on sparse matrices whose row
// exchanges move non-zeros above the original profile.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/process/superlink_lu.h"

namespace {

// Small reproducible generator for the test matrices.
struct lcg {
    std::uint32_t state;
    double next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 16777216.0;
    }
};

TEST(SuperlinkLu, SolvesSparseSystemsThatNeedRowExchanges) {
    lcg r{7u};
    for (int trial = 0; trial < 200; ++trial) {
        const int m = 2 + trial % 9;
        std::vector<double> a(static_cast<std::size_t>((m + 1) * (m + 1)), 0.0);
        auto at = [&](int i, int j) -> double& { return a[static_cast<std::size_t>(i * (m + 1) + j)]; };
        for (int i = 1; i <= m; ++i) {
            for (int j = 1; j <= m; ++j)
                if (r.next() < 0.3) at(i, j) = (r.next() - 0.5) * std::pow(10.0, 4.0 * r.next() - 2.0);
            if (at(i, i) == 0.0 && r.next() < 0.5) at(i, i) = 1e-4;  // small pivots force exchanges
            if (at(i, 1 + (i % m)) == 0.0) at(i, 1 + (i % m)) = 1.0;  // no empty row or column
        }
        std::vector<double> x(static_cast<std::size_t>(m + 1), 0.0);
        for (int i = 1; i <= m; ++i) x[static_cast<std::size_t>(i)] = r.next() - 0.5;
        zorva::lu_system s;
        s.resize(m);
        s.a = a;
        for (int i = 1; i <= m; ++i) {
            double b = 0.0;
            for (int j = 1; j <= m; ++j) b += at(i, j) * x[static_cast<std::size_t>(j)];
            s.rhs[static_cast<std::size_t>(i)] = b;
        }
        ASSERT_EQ(zorva::ludcmp(s), 0);
        zorva::lu_back_substitute(s);
        // The residual of the computed solution, not its distance to x, is
        // what a stable factorisation guarantees, whatever the conditioning.
        for (int i = 1; i <= m; ++i) {
            double res = 0.0;
            double b = 0.0, scale = 0.0;
            for (int j = 1; j <= m; ++j) {
                b += at(i, j) * x[static_cast<std::size_t>(j)];
                res += at(i, j) * s.rhs[static_cast<std::size_t>(j)];
                scale += std::fabs(at(i, j) * s.rhs[static_cast<std::size_t>(j)]);
            }
            EXPECT_NEAR(res, b, 1e-9 * (scale + std::fabs(b) + 1.0)) << "trial " << trial << " row " << i;
        }
    }
}

TEST(SuperlinkLu, AllZeroRowIsSingular) {
    zorva::lu_system s;
    s.resize(3);
    s.at(1, 1) = 2.0, s.at(1, 3) = 1.0, s.at(3, 2) = 4.0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(zorva::ludcmp(s), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Singular matrix in routine ludcmp"), std::string::npos);
}

}  // namespace
