// NextLambda and the Broyden updates; see lambda_steps.h.
#include "toolbox/estimation/lambda_steps.h"

#include <cmath>

namespace toolbox {
namespace {

// Chooses the next lambda to try and corrects the Jacobian from a trial run without further model
// runs. NextLambda leaves its choice in RLAMBDA1, while both Broyden entry points share one
// routine and differ only in whether prior rows follow the observation rows. The update needs
// PARVAL and SIMTRIAL at the new point and PARVALPREV and SIMVAL at the old one, so it must come
// before the old values are overwritten.
void broyden(ControlRecord& r, DoubleMatrix& J, const DoubleMatrix& X, const IntVector& list, bool prior_rows) {
    const int n = r.NADJ;
    const int rows = r.NOBS + (prior_rows ? r.NPRIOR : 0);
    DoubleVector dp = dvector(1, n);
    double dpdp = 0.0;
    for (int k = 1; k <= n; ++k) {
        const Parameter& p = r.params[static_cast<std::size_t>(list[k])];
        dp[k] = p.PARVAL - p.PARVALPREV;
        dpdp += dp[k] * dp[k];
    }
    // dpdp is the divisor below, so a zero step has to leave before J is touched.
    if (dpdp == 0.0) return;
    DoubleVector y = dvector(1, rows);
    for (int i = 1; i <= rows; ++i) {
        double jdp = 0.0;
        for (int k = 1; k <= n; ++k) jdp += J[i][k] * dp[k];
        double change = 0.0;
        if (i <= r.NOBS) {
            const Observation& o = r.obs[static_cast<std::size_t>(i)];
            change = o.SIMTRIAL - o.SIMVAL;
        } else {
            // Rows after NOBS belong to prior equations, so row NOBS + 1 uses X row 1. Without
            // prior rows this branch is not reached, which lets BroydenUpdateReg pass an empty X.
            const int e = i - r.NOBS;
            double now = 0.0;
            double before = 0.0;
            for (int k = 1; k <= n; ++k) {
                const Parameter& p = r.params[static_cast<std::size_t>(list[k])];
                now += X[e][k] * p.PARVAL;
                before += X[e][k] * p.PARVALPREV;
            }
            change = now - before;
        }
        // With one parameter moved by 2, J = 3 and an observed change of 8, y = (8 - 6) / 4 = 0.5;
        // J then gains 0.5 * 2 and becomes 4, which reproduces the change.
        y[i] = (change - jdp) / dpdp;
    }
    for (int i = 1; i <= rows; ++i) {
        for (int k = 1; k <= n; ++k) J[i][k] += y[i] * dp[k];
    }
}

}  // namespace

ErrorFlag NextLambda(double lambda0, double& previous, int& reversal, double phi, const DoubleVector& history, int k,
                     ControlRecord& r) {
    double& lambda = r.RLAMBDA1;
    const double down = std::pow(r.RLAMFAC, -1.0);
    // The direction must be taken before the branches overwrite previous and lambda.
    const bool falling = previous > lambda;
    if (k == 1) {
        previous = lambda;
        lambda = down * lambda;
    } else if (history[k - 1] > phi) {
        previous = lambda;
        lambda = falling ? down * lambda : lambda * r.RLAMFAC;
    } else if (lambda0 >= previous && lambda0 > lambda) {
        previous = lambda;
        lambda = lambda0 * r.RLAMFAC;
        reversal = 1;
    } else {
        previous = lambda;
        lambda = falling ? down * lambda : lambda * r.RLAMFAC;
    }
    return 0;
}

ErrorFlag BroydenUpdate(ControlRecord& r, DoubleMatrix& J, const DoubleMatrix& X, const IntVector& list) {
    broyden(r, J, X, list, true);
    return 0;
}

ErrorFlag BroydenUpdateReg(ControlRecord& r, DoubleMatrix& J, const IntVector& list) {
    broyden(r, J, DoubleMatrix{}, list, false);
    return 0;
}

}  // namespace toolbox
