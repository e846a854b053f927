// The evaluation archive and the surrogate's predictions; see
// surrogate_archive.h.
#include "toolbox/search/surrogate_archive.h"

#include <cmath>
#include <limits>

#include "common/print_format.h"
#include "toolbox/estimation/file_bytes.h"
#include "toolbox/numerics/index_sort.h"

namespace toolbox {
namespace {

// Stores evaluated points in growing row-major storage and fits a separate local surrogate for
// each candidate. In predict, choose_centres ranks the stored points by distance and copies the
// nearest distinct ones into the centre arrays, system_ turns them into coefficients, and RbfValue
// evaluates these at the candidate. The work arrays are shared and overwritten from one candidate
// to the next. predict does not itself wait for threshold() points; that is left to its caller.
constexpr int kInitialCapacity = 5000;

std::size_t u(int i) { return static_cast<std::size_t>(i); }

}  // namespace

// The threshold is N(N + 1)/2: N = 4 gives 2.0 * 5 = 10, and N = 1 gives 1, raised to 2 below. The
// centre arrays are sized by it once, so choose_centres must not take more.
SurrogateArchive::SurrogateArchive(int N, int lambda)
    : N_(N), lambda_(lambda), threshold_(static_cast<int>(N * 0.5 * (N + 1))) {
    // One coordinate needs two points to fix the linear tail.
    if (threshold_ < N + 1) threshold_ = N + 1;
    centres_ = double_matrix(1, threshold_, 1, N_);
    centre_values_ = dvector(1, threshold_);
    coefficients_ = dvector(1, threshold_ + N_ + 1);
    grow();
}

// Capacity goes from 0 to 5000, then doubles. resize keeps the stored points and values; the
// distance and order arrays are replaced without copying, since choose_centres fills them afresh
// at each call.
void SurrogateArchive::grow() {
    capacity_ = capacity_ == 0 ? kInitialCapacity : 2 * capacity_;
    points_.resize(u(capacity_) * u(N_));
    values_.resize(u(capacity_));
    distance_ = dvector(1, capacity_);
    order_ = ivector(1, capacity_);
}

void SurrogateArchive::add(const double* x, double value) {
    if (stored_ == capacity_) grow();
    // Rows count from 0 here: with N_ = 4 the third point, stored_ = 2, fills elements 8 to 11.
    for (int k = 0; k < N_; ++k) points_[u(stored_) * u(N_) + u(k)] = x[k];
    values_[u(stored_)] = value;
    ++stored_;
}

// Takes the archived points nearest `centre`, skipping repeats of a point
// already taken (they would make the system singular); returns their count.
int SurrogateArchive::choose_centres(const double* centre) {
    for (int i = 1; i <= stored_; ++i) {
        double sum = 0.0;
        for (int k = 0; k < N_; ++k) {
            const double d = points_[u(i - 1) * u(N_) + u(k)] - centre[k];
            sum += d * d;
        }
        distance_[i] = std::sqrt(sum);
    }
    indexx(stored_, distance_, order_);
    int taken = 0;
    // order_ holds 1-based point numbers, nearest first, hence the - 1 below. The count returned
    // falls short of threshold_ when too few distinct points are stored.
    for (int j = 1; j <= stored_ && taken < threshold_; ++j) {
        const double* p = &points_[u(order_[j] - 1) * u(N_)];
        bool repeat = false;
        for (int c = 1; c <= taken && !repeat; ++c) {
            // A repeat is assumed until a coordinate differs. Equality is exact, so points that
            // are merely close both stay; of equal points, the first in order_ supplies the value.
            repeat = true;
            for (int k = 1; k <= N_ && repeat; ++k) repeat = centres_[c][k] == p[k - 1];
        }
        if (repeat) continue;
        ++taken;
        for (int k = 1; k <= N_; ++k) centres_[taken][k] = p[k - 1];
        centre_values_[taken] = values_[u(order_[j] - 1)];
    }
    return taken;
}

void SurrogateArchive::predict(const std::vector<std::vector<double>>& population, std::vector<double>& predictions) {
    for (int i = 0; i < lambda_; ++i) {
        const double* x = population[u(i)].data();
        const int n = choose_centres(x);
        system_.factorise(centres_, n, N_);
        system_.solve(centre_values_, coefficients_);
        // A singular system (centres on one line, say) can give values that
        // are not numbers; such a candidate is predicted to be the worst.
        const double p = RbfValue(coefficients_, centres_, x, n, N_);
        // The test also catches minus infinity, which would otherwise rank as the best value.
        predictions[u(i)] = std::isfinite(p) ? p : std::numeric_limits<double>::infinity();
    }
}

void SurrogateArchive::write_test_files(const std::vector<std::vector<double>>& population,
                                        const std::vector<double>& predictions) const {
    FileHandle x = OpenFile("rbftestx.prn", "w");
    FileHandle y = OpenFile("rbftesty.prn", "w");
    FileHandle xs = OpenFile("rbftest_xsample.prn", "w");
    FileHandle fm = OpenFile("rbftest_fmodel.prn", "w");
    if (!x || !y || !xs || !fm) {
        rt::print("\nCannot create the surrogate's test files (rbftest*.prn).\n");
        return;
    }
    // Line i of the x file and line i of the y file describe the same archived point; the sample
    // and prediction files below pair up by candidate in the same way.
    for (int i = 0; i < stored_; ++i) {
        for (int k = 0; k < N_; ++k) rt::fprint(x.get(), "%.16lf\t", points_[u(i) * u(N_) + u(k)]);
        rt::fprint(x.get(), "\n");
        rt::fprint(y.get(), "%.16lf\n", values_[u(i)]);
    }
    for (int i = 0; i < lambda_; ++i) {
        for (int k = 0; k < N_; ++k) rt::fprint(xs.get(), "%.16lf\t", population[u(i)][u(k)]);
        rt::fprint(fm.get(), "%.16lf\n", predictions[u(i)]);
    }
}

}  // namespace toolbox
