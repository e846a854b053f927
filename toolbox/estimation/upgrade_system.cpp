// Weights, normal matrix and weighted residual products of the upgrade
// system; see upgrade_system.h.
#include "toolbox/estimation/upgrade_system.h"

#include <vector>

namespace toolbox {
namespace {

// Names must match exactly, including case.
bool group_declared(const ControlRecord& r, const std::string& name) {
    for (int g = 1; g <= r.NOBSGP; ++g) {
        if (r.obs_groups[static_cast<std::size_t>(g)].OBGNME == name) return true;
    }
    return false;
}

// Sets the upper triangle of P to the sums of c J_i,a q_i J_i,b over rows
// 1..rows. J is read row by row (its storage order) and each entry sums its
// rows in order; the sums are kept in one packed work block whose rows the
// compiler may treat as apart from J's.
void add_products(const DoubleMatrix& J, int rows, const DoubleVector& q, double c, int n, DoubleMatrix& P) {
    const std::size_t width = static_cast<std::size_t>(n);
    // Row a of the triangle holds width - a sums: for n = 3 the six sums are split 3, 2 and 1. `s`
    // moves on by that length after each row, so s[b - a] is entry (a, b).
    std::vector<double> sums(width * (width + 1) / 2, 0.0);
    std::vector<double> row(width, 0.0);
    for (int i = 1; i <= rows; ++i) {
        for (int a = 1; a <= n; ++a) row[static_cast<std::size_t>(a - 1)] = J[i][a];
        const double* __restrict r = row.data();
        double* __restrict s = sums.data();
        for (std::size_t a = 0; a < width; ++a) {
            const double qa = c * q[i] * r[a];
            for (std::size_t b = a; b < width; ++b) s[b - a] += qa * r[b];
            s += width - a;
        }
    }
    const double* s = sums.data();
    for (int a = 1; a <= n; ++a) {
        // Overwrites P rather than adding to it, and leaves the lower triangle untouched.
        for (int b = a; b <= n; ++b) P[a][b] = *s++;
    }
}

}  // namespace

// With 100 observations and 5 prior equations this is 105 rows for estimation and 100 for
// regularisation.
int JacobianRows(const ControlRecord& r, bool regularisation) {
    return r.NOBS + (regularisation ? 0 : r.NPRIOR);
}

// Weights enter squared, so 0.5 becomes 0.25. Qp is filled in both layouts, but Q gets prior
// entries only in estimation, where J has rows for them; Q must have room for JacobianRows
// entries.
void FillWeights(const ControlRecord& r, bool regularisation, DoubleVector& Q, DoubleVector& Qp) {
    for (int j = 1; j <= r.NOBS; ++j) {
        const double w = r.obs[static_cast<std::size_t>(j)].WEIGHT;
        Q[j] = w * w;
    }
    for (int e = 1; e <= r.NPRIOR; ++e) {
        const double w = r.prior[static_cast<std::size_t>(e)].WEIGHT;
        Qp[e] = w * w;
        if (!regularisation) Q[r.NOBS + e] = w * w;
    }
}

void FormNormalMatrix(const ControlRecord& r, const DoubleMatrix& J, int rows, const DoubleVector& Q,
                      const DoubleMatrix& X, const DoubleVector& Qp, bool regularisation, DoubleMatrix& N) {
    const int n = r.NADJ;
    add_products(J, rows, Q, 1.0, n, N);
    if (regularisation && r.NPRIOR > 0) {
        // The prior part needs its own matrix because add_products would overwrite the sums
        // already in N.
        DoubleMatrix P = double_matrix(1, n, 1, n);
        add_products(X, r.NPRIOR, Qp, 1.0, n, P);
        // The weight factor is squared like the weights: a factor of 3 multiplies the prior part
        // by 9.
        const double c = r.WEIGHTFACTOR * r.WEIGHTFACTOR;
        for (int a = 1; a <= n; ++a) {
            for (int b = a; b <= n; ++b) N[a][b] += c * P[a][b];
        }
    }
    // Mirroring comes last, since both parts are built in the upper triangle only; done earlier,
    // the lower half would lack the prior part.
    for (int a = 1; a <= n; ++a) {
        for (int b = 1; b < a; ++b) N[a][b] = N[b][a];
    }
}

void PriorValues(const ControlRecord& r, const DoubleMatrix& X, const IntVector& list, DoubleVector& y) {
    for (int e = 1; e <= r.NPRIOR; ++e) {
        double sum = 0.0;
        // Column k of X belongs to parameter list[k], so X and `list` must share one order.
        // Coefficients 1 and -1 with values 5 and 3 give 2.
        for (int k = 1; k <= r.NADJ; ++k) sum += X[e][k] * r.params[static_cast<std::size_t>(list[k])].PARVAL;
        y[e] = sum;
    }
}

double RowResidual(const ControlRecord& r, int i, const DoubleVector& prior_values) {
    if (i <= r.NOBS) {
        const Observation& o = r.obs[static_cast<std::size_t>(i)];
        return o.OBSVAL - o.SIMVAL;
    }
    // Rows after the observations are prior equations: with NOBS 100, row 103 is equation 3.
    const int e = i - r.NOBS;
    return r.prior[static_cast<std::size_t>(e)].PIVAL - prior_values[e];
}

// `b` is packed: entry a belongs to column cols[a], so a reduced solve can pass only its free
// columns. Earlier contents of b[1..n] are cleared.
void WeightedResidualProduct(const ControlRecord& r, const UpgradeSystem& sys, const IntVector& cols, int n,
                             const DoubleVector& prior_values, DoubleVector& b, bool declared_only) {
    for (int a = 1; a <= n; ++a) b[a] = 0.0;
    for (int i = 1; i <= sys.rows; ++i) {
        const double qr = sys.Q[i] * RowResidual(r, i, prior_values);
        for (int a = 1; a <= n; ++a) b[a] += sys.J[i][cols[a]] * qr;
    }
    // In estimation the prior equations were already summed as rows of J; going on would count
    // them twice. For the same reason `declared_only` has no effect in that layout.
    if (!sys.regularisation) return;
    const double c = r.WEIGHTFACTOR * r.WEIGHTFACTOR;
    for (int e = 1; e <= r.NPRIOR; ++e) {
        const PriorEquation& eq = r.prior[static_cast<std::size_t>(e)];
        // Leaves out only this equation's share of `b`; FormNormalMatrix makes no such selection.
        if (declared_only && !group_declared(r, eq.OBGNME)) continue;
        const double qr = c * sys.Qp[e] * (eq.PIVAL - prior_values[e]);
        for (int a = 1; a <= n; ++a) b[a] += sys.X[e][cols[a]] * qr;
    }
}

}  // namespace toolbox
