// Helpers for the tests of the toolbox's dense routines: matrices from row
// lists, an independent product, and element-wise comparison.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "toolbox/numerics/numerics.h"

namespace numerics_test {

using Rows = std::vector<std::vector<double>>;

// A named table case: the name shows in test names instead of the values.
template <class T>
struct Named {
    const char* name;
    T value;
};

template <class T>
void PrintTo(const Named<T>& c, std::ostream* os) {
    *os << c.name;
}

struct CaseName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<Named<T>>& info) const {
        return info.param.name;
    }
};

inline DoubleMatrix from_rows(const Rows& rows) {
    const long r = static_cast<long>(rows.size());
    const long c = r == 0 ? 0 : static_cast<long>(rows[0].size());
    DoubleMatrix m = double_matrix(1, r, 1, c);
    for (long i = 1; i <= r; ++i)
        for (long j = 1; j <= c; ++j) m[i][j] = rows[static_cast<size_t>(i - 1)][static_cast<size_t>(j - 1)];
    return m;
}

inline DoubleVector from_values(const std::vector<double>& values) {
    DoubleVector v = dvector(1, static_cast<long>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) v[static_cast<long>(i) + 1] = values[i];
    return v;
}

// P = A B computed here, independently of the routines under test.
inline DoubleMatrix product(const DoubleMatrix& A, int r, int c, const DoubleMatrix& B, int c2) {
    DoubleMatrix P = double_matrix(1, r, 1, c2);
    for (int i = 1; i <= r; ++i)
        for (int j = 1; j <= c2; ++j)
            for (int k = 1; k <= c; ++k) P[i][j] += A[i][k] * B[k][j];
    return P;
}

inline void expect_matrix_near(const DoubleMatrix& A, const DoubleMatrix& B, int r, int c, double tol) {
    for (int i = 1; i <= r; ++i)
        for (int j = 1; j <= c; ++j) EXPECT_NEAR(A[i][j], B[i][j], tol) << "at [" << i << "][" << j << "]";
}

inline void expect_identity(const DoubleMatrix& A, int n, double tol) {
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) EXPECT_NEAR(A[i][j], i == j ? 1.0 : 0.0, tol) << "at [" << i << "][" << j << "]";
}

// The three lines of a numerical failure, as a death-test pattern.
// Expects `f` to report a numerical error to its caller with `report` (the
// whole text the toolbox writes on the error stream).
template <class F>
void expect_numerical_error(F&& f, const std::string& report) {
    try {
        f();
        ADD_FAILURE() << "no numerical error was reported";
    } catch (const NumericalError& e) {
        EXPECT_EQ(std::string(e.what()), report);
    }
}

// The three lines of a failing dense routine.
inline std::string failure_lines(const std::string& text) {
    return "Numerical Recipes run-time error...\n" + text + "\n...now exiting to system...\n";
}

}  // namespace numerics_test
