// The engine's eigen refresh: when due, B and D are brought up to date with
// the covariance matrix, optionally verified. The refresh depends on the
// generation count only, so that a seeded run repeats exactly.
#include <cmath>

#include "common/print_format.h"
#include "toolbox/search/cmaes.h"
#include "toolbox/search/cmaes_log.h"

namespace toolbox {
namespace {

std::size_t u(int i) { return static_cast<std::size_t>(i); }

// Logs every element where B diag(eigenvalues) B^T differs from cov, and every
// pair of columns of B that are not orthonormal.
void verify(const cmaes_t& t, const std::vector<double>& values) {
    const int n = t.sp.N;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double r = 0.0;
            double o = 0.0;
            for (int k = 0; k < n; ++k) {
                r += B_at(t, i, k) * values[u(k)] * B_at(t, j, k);
                o += B_at(t, i, k) * B_at(t, j, k);
            }
            const double c = i >= j ? cov_at(t, i, j) : cov_at(t, j, i);
            const double diff = std::fabs(r - c);
            if (diff / std::sqrt(cov_at(t, i, i) * cov_at(t, j, j)) > 1e-10 && diff > 3e-14) {
                LogToErrorFile(std::string("cmaes_t:Eigen(): imprecise result detected ") +
                               rt::format("%d %d: %.17e %.17e, %e", i, j, r, c, r - c));
            }
            if (std::fabs(o - (i == j ? 1.0 : 0.0)) > 1e-10) {
                LogToErrorFile(std::string("cmaes_t:Eigen(): imprecise result detected (Q not orthog.)") +
                               rt::format("%d %d %.17e ", i, j, o));
            }
        }
    }
}

}  // namespace

void cmaes_UpdateEigensystem(cmaes_t& t, bool force) {
    timings_elapsed(t.eigen_timings);
    if (!force) {
        if (t.flg_eigensys_uptodate == 1) return;
        if (t.gen_of_eigensys_update + t.sp.updatecov > t.gen) return;
    }
    const int n = t.sp.N;
    timings_tic(t.eigen_timings);
    const bool ok = SymmetricEigen(n, t.cov, t.eigen_values, t.B, t.eigen_work);
    timings_toc(t.eigen_timings);
    if (!ok) {
        FatalError("cmaes_t:Eigen(): the eigen decomposition of the covariance matrix failed (an element is not "
                   "finite or the QL iteration did not converge)");
    }
    t.min_ew = t.eigen_values[0];
    t.max_ew = t.eigen_values[u(n - 1)];
    if (t.flg_check_eigen != 0) verify(t, t.eigen_values);
    for (int i = 0; i < n; ++i) t.D[u(i)] = std::sqrt(t.eigen_values[u(i)]);
    t.flg_eigensys_uptodate = 1;
    t.gen_of_eigensys_update = t.gen;
}

}  // namespace toolbox
