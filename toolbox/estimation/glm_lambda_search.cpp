// The lambda search of one iteration: each lambda's upgrade is applied within
// the bounds and tried by a model run until the lambda stop test selects one;
// see glm_driver.h.
#include <limits>

#include "common/print_format.h"
#include "toolbox/estimation/glm_driver.h"
#include "toolbox/estimation/lambda_steps.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/estimation/stop_tests.h"
#include "toolbox/estimation/upgrade_bounds.h"
#include "toolbox/estimation/upgrade_vector.h"

namespace toolbox {

// Tries one lambda after another from the same starting point until the stop test selects one.
// Each trial computes and applies a step, runs the model and stores phi, lambda, simulated values
// and step under its number; undo_trial then takes the step back before NextLambda sets the next
// RLAMBDA1. On selection, accept_lambda rebuilds the chosen state from the stored trial, since the
// parameters in the record are still those of the last one tried. When no parameter can move,
// all_frozen_ ends the search and the iterations with it.
ErrorFlag GlmDriver::try_lambda(int n) {
    const UpgradeSystem sys = system();
    if (r_.NNOEFFECT == 0) {
        if (reg_) {
            UpgradeVectorReg(sys, r_, u_);
        } else {
            UpgradeVector(sys, r_, u_);
            OptimumUpgradeLength(sys, r_, u_);
        }
    }
    if (reg_) {
        ApplyUpgradeWithBoundsReg(sys, r_, u_, list_, f_.rec);
    } else {
        ApplyUpgradeWithBounds(sys, r_, u_, list_, f_.rec);
    }
    // No parameter is left to move, for example 3 frozen and 2 without effect out of 5, so a model
    // run would tell nothing new.
    if (r_.NFROZEN + r_.NNOEFFECT == r_.NADJ) {
        all_frozen_ = 1;
        return 0;
    }
    rt::print("\n");
    rt::fprint(f_.rec, "\n");
    both("\tLambda = %E ----->\n", r_.RLAMBDA1);
    rt::print("\trunning model ...\n");
    rt::fprint(f_.rec, "\trunning model ...\n");
    // Results go to the trial slot so that SIMVAL keeps the starting values for the whole search.
    const ErrorFlag run = model_run(slot_current, slot_trial, true, s_.total_runs);
    if (run == output_not_finite) {
        reject_lambda(n);
        return 0;
    }
    if (run != 0) return 1;
    compute_phi(1);
    // Done while the record still holds the trial's parameters and results. With BROYDENCOND at 1
    // the update needs a small enough phi ratio: 0.7 passes a BROYDENPHIRAT of 0.9. N_ is rebuilt
    // at once because the next lambda is solved from it.
    if (s_.iteration >= 2 && r_.BROYDEN == 1 &&
        (r_.BROYDENCOND == 0 || (r_.BROYDENCOND == 1 && r_.BROYDENPHIRAT > r_.PHIRATIO))) {
        if (reg_) {
            BroydenUpdateReg(r_, s_.J, list_);
        } else {
            BroydenUpdate(r_, s_.J, X_, list_);
        }
        refresh_normal_matrix();
    }
    lambda_phi_[n] = s_.phi;
    lambda_value_[n] = r_.RLAMBDA1;
    for (int j = 1; j <= r_.NOBS; ++j) lambda_sim_[j][n] = r_.obs[static_cast<std::size_t>(j)].SIMTRIAL;
    if (best_trial_phi_ > s_.phi) {
        best_trial_phi_ = s_.phi;
        for (int j = 1; j <= r_.NOBS; ++j) best_trial_sim_[j] = r_.obs[static_cast<std::size_t>(j)].SIMTRIAL;
    }
    for (int k = 1; k <= r_.NADJ; ++k) lambda_u_[n][k] = u_[k];
    const char* phi_line = "\tPhi =\t%E\t\t(%E of starting phi)\n";
    rt::print(phi_line, s_.phi, s_.phi / start_phi_);
    rt::fprint(f_.rec, phi_line, s_.phi, s_.phi / start_phi_);
    if (reg_) {
        both("\tMeas. fn. =\t%E\n", M_);
        both("\tRegul. fn. =\t%E\n", R_);
    }
    rt::print("\n");
    rt::fprint(f_.rec, "\n");
    return 0;
}

// The model gave a non-finite value at this lambda's parameters: the lambda
// counts as one whose phi rose without bound, with no step and the starting
// simulated values, so that selecting it leaves the parameters where they were.
void GlmDriver::reject_lambda(int n) {
    const char* line = "\tThe model wrote a non-finite value at this lambda's parameters: the lambda is rejected.\n";
    rt::print("%s", line);
    rt::fprint(f_.rec, "%s", line);
    rt::print("\n");
    rt::fprint(f_.rec, "\n");
    s_.phi = std::numeric_limits<double>::infinity();
    lambda_phi_[n] = s_.phi;
    lambda_value_[n] = r_.RLAMBDA1;
    for (int j = 1; j <= r_.NOBS; ++j) lambda_sim_[j][n] = r_.obs[static_cast<std::size_t>(j)].SIMVAL;
    // Only the stored step is zeroed; u_ keeps the applied one, which undo_trial still has to
    // subtract.
    for (int k = 1; k <= r_.NADJ; ++k) lambda_u_[n][k] = 0.0;
}

void GlmDriver::write_parameter_table() {
    rt::fprint(f_.rec, "      Current parameter values                 Previous parameter values\n");
    for (int i = 1; i <= r_.NPAR; ++i) {
        const Parameter& p = r_.params[static_cast<std::size_t>(i)];
        rt::fprint(f_.rec, "      %s             %10lf                %s               %lf\n", p.PARNME.c_str(),
                   NaturalValue(p), p.PARNME.c_str(), NaturalOf(p, p.PARVALPREV));
    }
    rt::fprint(f_.rec, "\n");
}

// Here s is the selected trial and n the number tried. A selection worse than the start can lead
// back to the starting values in iteration 1 or to the best set later; otherwise the stored step
// of trial s is applied to the starting values.
void GlmDriver::accept_lambda(int s, int n) {
    const bool worse = start_phi_ < lambda_phi_[s];
    if (s_.iteration == 1 && worse && has_switch_ != 0) {
        // Every lambda raised phi: back to the start, with three-point differences.
        s_.switched = 1;
        r_.RLAMBDA1 = lambda_value_[1];
        for (int j = 1; j <= r_.NOBS; ++j) r_.obs[static_cast<std::size_t>(j)].SIMTRIAL = best_trial_sim_[j];
        set_adjustable(s_.start_values, nullptr);
        s_.phi = start_phi_;
    } else {
        // Falling back to the best set leaves s_.switched alone. If this iteration started from
        // the best set, the next start_iteration sees a gain of 0 and switches for any PHIREDSWH
        // of 0 or more.
        if (s_.switched == 0 && has_switch_ != 0 && s_.iteration >= 2 && worse) {
            for (int i = 1; i <= r_.NPAR; ++i) r_.params[static_cast<std::size_t>(i)].PARVAL = s_.best_params[i];
            for (int j = 1; j <= r_.NOBS; ++j) r_.obs[static_cast<std::size_t>(j)].SIMTRIAL = s_.best_sim[j];
        } else {
            DoubleVector step = dvector(1, r_.NADJ);
            for (int k = 1; k <= r_.NADJ; ++k) step[k] = lambda_u_[s][k];
            set_adjustable(s_.start_values, &step);
            for (int j = 1; j <= r_.NOBS; ++j) {
                r_.obs[static_cast<std::size_t>(j)].SIMTRIAL = worse ? lambda_sim_[j][s] : best_trial_sim_[j];
            }
        }
        // s_.phi still belongs to the last trial, say 3 when 2 was selected, so it is recomputed
        // from the restored values before NextLambda reads it.
        compute_phi(1);
        if (reversal_ != 0) {
            r_.RLAMBDA1 = lambda_value_[s];
        } else {
            NextLambda(start_lambda_, previous_lambda_, reversal_, s_.phi, lambda_phi_, n, r_);
        }
    }
    // Cleared so that a reversal in this search does not influence the next iteration's.
    reversal_ = 0;
    write_parameter_table();
}

// Relies on u_ being the step actually applied to PARVAL. A bound flag is cleared only when the
// restored value lies strictly inside that bound, so a parameter that started at its limit stays
// marked.
void GlmDriver::undo_trial() {
    for (int k = 1; k <= r_.NADJ; ++k) {
        Parameter& p = r_.params[static_cast<std::size_t>(list_[k])];
        p.PARVAL -= u_[k];
        if (p.PARUBND > p.PARVAL) p.ATUPPER = 0;
        if (p.PARLBND < p.PARVAL) p.ATLOWER = 0;
    }
    UpdateTiedParameters(r_);
}

ErrorFlag GlmDriver::lambda_search() {
    int n = 0;
    start_lambda_ = previous_lambda_ = r_.RLAMBDA1;
    // The starting phi and simulated values are the mark to beat, so if no trial improves on them,
    // best_trial_sim_ still holds the starting results.
    best_trial_phi_ = s_.phi;
    for (int j = 1; j <= r_.NOBS; ++j) best_trial_sim_[j] = r_.obs[static_cast<std::size_t>(j)].SIMVAL;
    do {
        if (try_lambda(n + 1) != 0) return 1;
        if (all_frozen_ != 0) return 0;
        ++n;
        int selected = 0;
        TestLambdaStop(f_.rec, start_phi_, n, lambda_phi_, r_, selected);
        if (selected != 0) {
            accept_lambda(selected, n);
            return 0;
        }
        // The step must be taken back first, as the next try_lambda applies its own to whatever
        // PARVAL holds.
        undo_trial();
        NextLambda(start_lambda_, previous_lambda_, reversal_, s_.phi, lambda_phi_, n, r_);
    } while (n <= r_.NUMLAM);
    return 0;
}

}  // namespace toolbox
