// The bounded application of an upgrade, shared by both layouts; see
// upgrade_bounds.h.
#include "toolbox/estimation/upgrade_bounds.h"

#include <cmath>

#include "common/print_format.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/estimation/upgrade_vector.h"

namespace toolbox {
namespace {

// Absolute distance from a bound, in the parameter's own units, below which a value counts as
// lying on it.
constexpr double bound_tolerance = 1e-8;
const char* const frozen_gradient = "      parameter \"%s\" frozen: gradient and update vectors out of bounds\n";
const char* const frozen_update = "      parameter \"%s\" frozen: update vectors out of bounds\n";

// Carries out one upgrade on the record and on `u`. It keeps references to its arguments, so they
// must outlive it. Arrays over positions run from 1 to NADJ, and `list` turns a position into a
// parameter index.
class BoundedUpgrade {
public:
    BoundedUpgrade(const UpgradeSystem& sys, ControlRecord& r, DoubleVector& u, const IntVector& list, std::FILE* rec)
        : sys_(sys), r_(r), u_(u), list_(list), rec_(rec), prior0_(dvector(1, r.NPRIOR)), g_(dvector(1, r.NADJ)),
          w_(dvector(1, r.NADJ)), cols_(ivector(1, r.NADJ)) {
        // This must come before any step, because PARVAL changes from the first pass on while the
        // reduced solves still need the starting X p.
        PriorValues(r, sys.X, list, prior0_);
    }

    void apply();

private:
    Parameter& param(int k) { return r_.params[static_cast<std::size_t>(list_[k])]; }
    double gradient(int k);
    void freeze(Parameter& p, const char* message);
    int free_columns(bool skip_frozen);
    void solve_reduced(int n);
    void step_into_bounds(Parameter& p, double& step);
    void no_effect_solve();
    void first_pass();
    void second_pass();
    bool resolve_pass();
    void final_pass();

    const UpgradeSystem& sys_;
    ControlRecord& r_;
    DoubleVector& u_;
    const IntVector& list_;
    std::FILE* rec_;
    DoubleVector prior0_;  // X p when the application starts
    DoubleVector g_;
    bool have_g_ = false;
    DoubleVector w_;
    IntVector cols_;
};

// The steepest-descent entry of position k: estimation takes it once at the
// starting values; regularisation at the values as they stand.
double BoundedUpgrade::gradient(int k) {
    // Regularisation works out X p again on each call, so the result depends on which parameters
    // have already been moved, and the order of the passes matters.
    if (sys_.regularisation) {
        DoubleVector now = dvector(1, r_.NPRIOR);
        PriorValues(r_, sys_.X, list_, now);
        GradientVector(sys_, r_, now, g_);
    } else if (!have_g_) {
        GradientVector(sys_, r_, prior0_, g_);
        have_g_ = true;
    }
    return g_[k];
}

// The early return keeps NFROZEN a count of distinct parameters and prints one message for each.
// The caller puts the value on its bound; this only marks it.
void BoundedUpgrade::freeze(Parameter& p, const char* message) {
    if (p.FROZEN == 1) return;
    p.FROZEN = 1;
    ++r_.NFROZEN;
    rt::print(message, p.PARNME.c_str());
    if (rec_ != nullptr) rt::fprint(rec_, message, p.PARNME.c_str());
}

// Positions of the parameters without NOEFFECT (and, when asked, not frozen).
int BoundedUpgrade::free_columns(bool skip_frozen) {
    int n = 0;
    for (int k = 1; k <= r_.NADJ; ++k) {
        const Parameter& p = param(k);
        if (p.NOEFFECT == 1 || (skip_frozen && p.FROZEN == 1)) continue;
        cols_[++n] = k;
    }
    return n;
}

// The solution fills w_[1..n] in the order of cols_, so callers walk it with a counter that moves
// on only at the positions free_columns kept.
void BoundedUpgrade::solve_reduced(int n) { ReducedUpgrade(sys_, r_, cols_, n, prior0_, w_); }

// v + step, held at a bound that it passes for the first time (step reduced by
// the overshoot); a bound flag is cleared once the value lies inside again.
void BoundedUpgrade::step_into_bounds(Parameter& p, double& step) {
    double& v = p.PARVAL;
    v += step;
    if (p.PARUBND > v && p.ATUPPER == 1) p.ATUPPER = 0;
    if (p.PARLBND < v && p.ATLOWER == 1) p.ATLOWER = 0;
    // With an upper bound of 10, a value of 9 and a step of 3, the value becomes 10 and the step
    // 1. If the flag was already set, the value stays outside, which tells the caller that the
    // parameter is pushing against its bound.
    if (p.PARUBND < v && p.ATUPPER == 0) {
        step -= v - p.PARUBND;
        v = p.PARUBND;
        p.ATUPPER = 1;
    }
    if (p.PARLBND > v && p.ATLOWER == 0) {
        step += p.PARLBND - v;
        v = p.PARLBND;
        p.ATLOWER = 1;
    }
}

// Replaces the caller's `u` with a solution that leaves out the NOEFFECT parameters, whose entries
// become 0.
void BoundedUpgrade::no_effect_solve() {
    const int n = free_columns(false);
    solve_reduced(n);
    int next = 0;
    for (int k = 1; k <= r_.NADJ; ++k) u_[k] = param(k).NOEFFECT == 1 ? 0.0 : w_[++next];
}

// Takes the full step for each parameter not frozen, then tests those that were already at a bound
// and still move outward.
void BoundedUpgrade::first_pass() {
    for (int k = 1; k <= r_.NADJ; ++k) {
        Parameter& p = param(k);
        if (p.FROZEN != 0) continue;
        step_into_bounds(p, u_[k]);
        double& v = p.PARVAL;
        if (p.PARUBND < v) {
            const double gk = gradient(k);
            // Swaps the upgrade for the descent step as a trial. With a bound of 10, a start of 10
            // and a step of 2, a gradient of 0.5 gives 10.5 and freezes the parameter at 10; a
            // gradient of -0.5 gives 9.5, so 12 is put back for a later pass to settle.
            v = v - u_[k] + gk;
            if (p.PARUBND < v) {
                v = p.PARUBND;
                freeze(p, frozen_gradient);
            } else {
                v = v - gk + u_[k];
            }
        }
        if (p.PARLBND > v && p.ATLOWER == 1) {
            const double gk = gradient(k);
            v = v - u_[k] + gk;
            if (p.PARLBND > v) {
                v = p.PARLBND;
                freeze(p, frozen_gradient);
            } else {
                v = v - gk + u_[k];
            }
        }
    }
}

// Runs only when nothing is frozen yet. What is still outside had a descent step leading back
// inside, so the upgrade alone is the reason to freeze it. Overshoots within the tolerance are
// left to final_pass.
void BoundedUpgrade::second_pass() {
    for (int k = 1; k <= r_.NADJ; ++k) {
        Parameter& p = param(k);
        double& v = p.PARVAL;
        if (p.PARUBND < v && std::fabs(v - p.PARUBND) > bound_tolerance && p.ATUPPER == 1) {
            v = p.PARUBND;
            freeze(p, frozen_update);
        }
        if (p.PARLBND > v && std::fabs(v - p.PARLBND) > bound_tolerance && p.ATLOWER == 1) {
            v = p.PARLBND;
            freeze(p, frozen_update);
        }
    }
}

// One re-solve for the parameters still free; true when it froze another.
bool BoundedUpgrade::resolve_pass() {
    const int before = r_.NFROZEN;
    for (int k = 1; k <= r_.NADJ; ++k) {
        Parameter& p = param(k);
        if (p.FROZEN == 1 || p.NOEFFECT == 1) continue;
        double& v = p.PARVAL;
        // Takes back the last step, so `u` must hold exactly what was applied, including any cut
        // made at a bound.
        v -= u_[k];
        // The flags are set afresh with a tolerance because adding and then subtracting a step can
        // miss the bound by a rounding error.
        p.ATUPPER = (v >= p.PARUBND || std::fabs(v - p.PARUBND) < bound_tolerance) ? 1 : 0;
        p.ATLOWER = (v <= p.PARLBND || std::fabs(v - p.PARLBND) < bound_tolerance) ? 1 : 0;
    }
    const int n = free_columns(true);
    // Nothing was taken back in this case, as the loop above skips the same parameters.
    if (n == 0) return false;
    solve_reduced(n);
    int next = 0;
    for (int k = 1; k <= r_.NADJ; ++k) {
        Parameter& p = param(k);
        if (p.FROZEN == 1 || p.NOEFFECT == 1) {
            u_[k] = 0.0;
            continue;
        }
        double step = w_[++next];
        step_into_bounds(p, step);
        double& v = p.PARVAL;
        // Here the parameter is frozen whatever the gradient says; the trial value only chooses
        // the message.
        if (p.PARUBND < v && p.ATUPPER == 1) {
            v = v - step + gradient(k);
            const char* message = p.PARUBND < v ? frozen_gradient : frozen_update;
            step = 0.0;
            v = p.PARUBND;
            freeze(p, message);
        }
        if (p.PARLBND > v && p.ATLOWER == 1) {
            v = v - step + gradient(k);
            const char* message = p.PARLBND > v ? frozen_gradient : frozen_update;
            step = 0.0;
            v = p.PARLBND;
            freeze(p, message);
        }
        // Stores the step really taken, which the next pass subtracts again.
        u_[k] = step;
    }
    return r_.NFROZEN > before;
}

// Puts flagged parameters that still lie outside, such as 10 + 5e-9 for a bound of 10, exactly on
// the bound.
void BoundedUpgrade::final_pass() {
    for (int k = 1; k <= r_.NADJ; ++k) {
        Parameter& p = param(k);
        if (p.FROZEN == 1) continue;
        if (p.ATLOWER == 1 && p.PARLBND > p.PARVAL) {
            p.PARVAL = p.PARLBND;
            u_[k] = 0.0;
        }
        if (p.ATUPPER == 1 && p.PARUBND < p.PARVAL) {
            p.PARVAL = p.PARUBND;
            u_[k] = 0.0;
        }
    }
}

void BoundedUpgrade::apply() {
    if (r_.NNOEFFECT > 0) no_effect_solve();
    first_pass();
    // NFROZEN comes from the record and is not reset here, so parameters frozen before this call
    // count too.
    if (r_.NFROZEN == 0) second_pass();
    if (r_.NFROZEN > 0 && r_.NFROZEN + r_.NNOEFFECT < r_.NADJ) {
        // Each repeat needs a newly frozen parameter, so the loop ends after at most NADJ freezes.
        while (resolve_pass() && r_.NFROZEN < r_.NADJ) {
        }
    }
    final_pass();
    // Tied parameters come last because their parents' values are final only now.
    UpdateTiedParameters(r_);
}

}  // namespace

ErrorFlag ApplyUpgradeWithBounds(const UpgradeSystem& sys, ControlRecord& r, DoubleVector& u, const IntVector& list,
                                 std::FILE* rec) {
    BoundedUpgrade(sys, r, u, list, rec).apply();
    return 0;
}

// The body is the same as above: the layout follows `sys.regularisation`, not the choice of
// function.
ErrorFlag ApplyUpgradeWithBoundsReg(const UpgradeSystem& sys, ControlRecord& r, DoubleVector& u,
                                    const IntVector& list, std::FILE* rec) {
    BoundedUpgrade(sys, r, u, list, rec).apply();
    return 0;
}

}  // namespace toolbox
