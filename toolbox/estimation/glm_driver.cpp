// Set-up, objective, model runs and completion of the estimation driver; see
// glm_driver.h.
#include "toolbox/estimation/glm_driver.h"

#include <algorithm>

#include "common/print_format.h"
#include "toolbox/estimation/jacobian.h"
#include "toolbox/estimation/model_run.h"
#include "toolbox/estimation/objective.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/estimation/reports.h"
#include "toolbox/estimation/statistics.h"
#include "toolbox/estimation/stop_file.h"
#include "toolbox/numerics/eigen.h"

namespace toolbox {

// Carries an estimation from the lambda check through set-up, the starting model run and the
// iterations to the final statistics. The iterations and the lambda search reach the model through
// model_run and turn its output into s_.phi through compute_phi, so a run must be followed by
// compute_phi before phi is read. Parameter and simulated values live in the control record r_,
// while the Jacobian, the best set and the phi history live in s_. The work arrays are sized by
// set_up, which therefore comes before any other step that uses them.
GlmDriver::GlmDriver(bool regularisation, bool restart, ControlRecord& record, const DriverFiles& files)
    : reg_(regularisation), restart_(restart), r_(record), f_(files) {}

// The order matters: list_ and the matrices must exist before the switch test and
// build_prior_matrix use them. Indices start at 1; arrays of length n follow list_, not the full
// parameter list.
void GlmDriver::set_up() {
    const int n = r_.NADJ;
    rows_ = JacobianRows(r_, reg_);
    list_ = ivector(1, n);
    ListAdjustableParameters(r_, list_);
    s_.J = double_matrix(1, rows_, 1, n);
    s_.Jbest = double_matrix(1, rows_, 1, n);
    // NOPTMAX may be 0 or -1 while run still writes slot 1, hence the lower limit. With NOPTMAX at
    // -1 the length is 2.
    s_.phi_history = dvector(1, std::max(r_.NOPTMAX, 1) + 1);
    s_.best_params = dvector(1, r_.NPAR);
    s_.best_sim = dvector(1, r_.NOBS);
    s_.start_values = dvector(1, n);
    X_ = double_matrix(1, r_.NPRIOR, 1, n);
    N_ = double_matrix(1, n, 1, n);
    Q_ = dvector(1, rows_);
    Qp_ = dvector(1, r_.NPRIOR);
    FillWeights(r_, reg_, Q_, Qp_);
    u_ = dvector(1, n);
    // One slot more than NUMLAM, because lambda_search tests its count after a trial: with NUMLAM
    // at 10 it can reach trial 11.
    const int lambdas = std::max(r_.NUMLAM, 1) + 1;
    lambda_phi_ = dvector(1, lambdas);
    lambda_value_ = dvector(1, lambdas);
    lambda_sim_ = double_matrix(1, r_.NOBS, 1, lambdas);
    lambda_u_ = double_matrix(1, lambdas, 1, n);
    best_trial_sim_ = dvector(1, r_.NOBS);
    for (int k = 1; k <= n; ++k) {
        const int g = ParameterGroupIndex(r_, list_[k]);
        if (g != 0 && r_.param_groups[static_cast<std::size_t>(g)].FORCEN == "switch") has_switch_ = 1;
    }
    // The starting values serve as the best set from the outset, since start_iteration records a
    // new one only when phi falls below the best so far.
    for (int i = 1; i <= r_.NPAR; ++i) {
        Parameter& p = r_.params[static_cast<std::size_t>(i)];
        p.ATUPPER = p.ATLOWER = p.FROZEN = p.NOEFFECT = 0;
        p.COMPSENS = 0.0;
        s_.best_params[i] = p.PARVAL;
    }
    r_.NNOEFFECT = 0;
    build_prior_matrix();
}

// Matches prior terms to adjustable parameters by name. A term whose parameter is not in list_
// leaves no coefficient, and a name repeated within an equation overwrites the earlier coefficient
// instead of adding to it.
void GlmDriver::build_prior_matrix() {
    for (int e = 1; e <= r_.NPRIOR; ++e) {
        const PriorEquation& eq = r_.prior[static_cast<std::size_t>(e)];
        for (int t = 1; t <= eq.PINTERMS && t <= prior_term_limit; ++t) {
            for (int k = 1; k <= r_.NADJ; ++k) {
                if (r_.params[static_cast<std::size_t>(list_[k])].PARNME != eq.PINAMES[static_cast<std::size_t>(t)]) {
                    continue;
                }
                const double c = eq.PICOEF[static_cast<std::size_t>(t)];
                X_[e][k] = c;
                // In estimation mode the prior rows follow the observation rows: with NOBS at 20,
                // equation 3 is row 23. Both matrices are filled here because
                // copy_observation_rows never touches these rows.
                if (!reg_) s_.J[r_.NOBS + e][k] = s_.Jbest[r_.NOBS + e][k] = c;
                break;
            }
        }
    }
}

// Callers pass mode 0 when the results to judge are in SIMVAL and mode 1 when they are in
// SIMTRIAL. In regularisation mode the group sums are added up only after both functions have run.
void GlmDriver::compute_phi(int mode) {
    CalculateMeasurementPhi(r_, mode, M_);
    if (reg_) {
        CalculateRegularisationPhi(r_, X_, list_, R_);
        double sum = 0.0;
        for (int g = 1; g <= r_.NOBSGP; ++g) sum += r_.obs_groups[static_cast<std::size_t>(g)].GROUPPHI;
        s_.phi = sum;
        return;
    }
    double prior = 0.0;
    if (r_.NPRIOR >= 1) CalculatePriorPhi(r_, X_, list_, prior);
    s_.phi = M_ + prior;
    // Outside regularisation M_ ends as the total, not the measurement part: 12 from the
    // measurements and 3 from the prior equations leave 15 in s_.phi, M_ and R_ alike.
    M_ = R_ = s_.phi;
}

ErrorFlag GlmDriver::model_run(ValueSlot write, ValueSlot read, bool stop_check, int& counter) {
    const ErrorFlag status = RunModel(r_, f_.names, write, read, f_.templates, f_.instructions, counter);
    // A non-finite result still goes through the stop-file check and back to the caller. Only
    // try_lambda treats it as survivable; the other callers fail on any nonzero status.
    if (status != 0 && status != output_not_finite) return status;
    if (stop_check) CheckStopFile();
    return status;
}

// N_ is derived from s_.J, so this must follow each change of the Jacobian, or the next upgrade is
// computed from a stale matrix.
void GlmDriver::refresh_normal_matrix() { FormNormalMatrix(r_, s_.J, rows_, Q_, X_, Qp_, reg_, N_); }

UpgradeSystem GlmDriver::system() const { return UpgradeSystem{s_.J, rows_, Q_, X_, Qp_, reg_, N_}; }

void GlmDriver::copy_observation_rows(DoubleMatrix& to, const DoubleMatrix& from) const {
    for (int j = 1; j <= r_.NOBS; ++j) {
        for (int k = 1; k <= r_.NADJ; ++k) to[j][k] = from[j][k];
    }
}

// The counter has already moved on when this is called, so a set found in iteration 4 is recorded
// while s_.iteration is 5, hence the - 1. The simulated values come from SIMTRIAL, where
// accept_lambda leaves those of the accepted parameters.
void GlmDriver::record_best() {
    s_.best_phi = s_.phi;
    s_.best_iteration = s_.iteration - 1;
    for (int i = 1; i <= r_.NPAR; ++i) s_.best_params[i] = r_.params[static_cast<std::size_t>(i)].PARVAL;
    for (int j = 1; j <= r_.NOBS; ++j) s_.best_sim[j] = r_.obs[static_cast<std::size_t>(j)].SIMTRIAL;
    copy_observation_rows(s_.Jbest, s_.J);
}

// Both vectors are indexed by position in list_. A null step restores the base values, and the
// tied parameters are brought into line afterwards.
void GlmDriver::set_adjustable(const DoubleVector& base, const DoubleVector* step) {
    for (int k = 1; k <= r_.NADJ; ++k) {
        r_.params[static_cast<std::size_t>(list_[k])].PARVAL = base[k] + (step != nullptr ? (*step)[k] : 0.0);
    }
    UpdateTiedParameters(r_);
}

void GlmDriver::both(const char* format, double value) const {
    rt::print(format, value);
    rt::fprint(f_.rec, format, value);
}

void GlmDriver::completion() {
    if (r_.NOPTMAX == -1) copy_observation_rows(s_.Jbest, s_.J);
    const int n = r_.NADJ;
    DoubleMatrix K = double_matrix(1, n, 1, n);
    DoubleMatrix R = double_matrix(1, n, 1, n);
    DoubleMatrix V = double_matrix(1, n, 1, n);
    DoubleVector eigenvalues = dvector(1, n);
    int singular = statistics_ok;
    std::string dependent;
    // With NOPTMAX at 0 no Jacobian has been calculated, so there is nothing to derive statistics
    // from.
    if (r_.NOPTMAX != 0) {
        WriteSensitivities(r_, s_.Jbest, X_, f_.names, s_.iteration, f_.sen, 1);
        if (reg_) {
            CovarianceMatrixReg(s_.Jbest, Q_, X_, Qp_, s_.phi, K, r_, singular, &dependent);
        } else {
            CovarianceMatrix(s_.Jbest, Q_, s_.phi, K, r_, singular, &dependent);
        }
        if (singular == statistics_ok) {
            // The correlation and eigenvalue steps work on a copy, so that K reaches the report as
            // it was computed.
            DoubleMatrix copy = double_matrix(1, n, 1, n);
            for (int a = 1; a <= n; ++a) {
                for (int b = 1; b <= n; ++b) copy[a][b] = K[a][b];
            }
            CorrelationMatrix(copy, R, r_);
            int rotations = 0;
            jacobi(copy, n, eigenvalues, V, rotations);
            sort_eigenpairs(eigenvalues, V, n);
        }
    }
    WriteOptimisationResults(f_.rec, s_.phi, K, R, V, eigenvalues, r_, singular, dependent);
}

// Lambda settings that would send infinite or undefined values to the model.
ErrorFlag GlmDriver::check_lambda_settings() const {
    // Stated as conditions to be met, so that a NaN setting, which fails every comparison, is
    // refused as well.
    if (r_.RLAMBDA1 >= 0.0 && r_.RLAMFAC > 0.0 && r_.NUMLAM >= 1) return 0;
    rt::print("\nThe lambda settings of the control file cannot be used: RLAMBDA1 must be 0 or more (it is %g),\n"
              "RLAMFAC more than 0 (it is %g) and NUMLAM 1 or more (it is %d).\n",
              r_.RLAMBDA1, r_.RLAMFAC, r_.NUMLAM);
    return 1;
}

ErrorFlag GlmDriver::run() {
    if (check_lambda_settings() != 0) return 1;
    set_up();
    // On a restart the starting run is skipped and s_.iteration stays 0, which tells
    // iteration_body to load the saved state.
    if (!restart_) {
        if (model_run(slot_current, slot_current, true, s_.total_runs) != 0) return 1;
        compute_phi(0);
        for (int j = 1; j <= r_.NOBS; ++j) s_.best_sim[j] = r_.obs[static_cast<std::size_t>(j)].SIMVAL;
        s_.best_phi = s_.phi;
        PrintRunHeader(M_, R_, s_.phi, r_, f_.names.base);
        WriteOptimisationRecordStart(f_.rec, f_.par, M_, R_, s_.phi, r_);
        s_.iteration = 1;
        s_.phi_history[1] = s_.phi;
    }
    // NOPTMAX at 0 gives the starting run and the report alone; -1 gives one pass for the
    // Jacobian, without a lambda search.
    if (r_.NOPTMAX != 0 && iterate() != 0) return 1;
    completion();
    return 0;
}

}  // namespace toolbox
