// The iterations of the estimation driver: bound flags, the iteration's
// starting point, the convergence tests, the Jacobian and its reports, the
// lambda search, the restart file and the two ways to the final run; see
// glm_driver.h.
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/print_format.h"
#include "toolbox/estimation/glm_driver.h"
#include "toolbox/estimation/jacobian.h"
#include "toolbox/estimation/parameters.h"
#include "toolbox/estimation/reports.h"
#include "toolbox/estimation/sensitivity.h"
#include "toolbox/estimation/stop_tests.h"

namespace toolbox {
namespace {

// Repeats the estimation cycle until convergence, the iteration limit or a fully frozen parameter
// set ends it. Each pass resets the bound flags, records its starting point, calculates the
// Jacobian and normal matrix and lets the lambda search move the parameters. The search leaves its
// result in PARVAL, SIMTRIAL and s_.phi, which the next start_iteration takes as the new starting
// point. Both endings put the best parameters back and run the model once more, so that the files
// on disk and s_.phi belong to that set.
void final_run_lines(std::FILE* rec) {
    rt::fprint(rec, "The model has been run one final time using best parameters.\n");
    rt::fprint(rec, "Thus all model input files contain best parameter values, and model\n");
    rt::fprint(rec, "output files contain model results based on these parameters.\n");
}

void announce_final_run() {
    rt::print("\n");
    rt::print("Running model one last time with best parameters...\n");
    rt::print("\n");
    rt::print("\n");
}

}  // namespace

// The test stands at the end so that NOPTMAX at -1 still gets its single pass.
ErrorFlag GlmDriver::iterate() {
    do {
        bool leave = false;
        if (iteration_body(leave) != 0) return 1;
        if (leave) break;
    } while (s_.iteration <= r_.NOPTMAX);
    return 0;
}

void GlmDriver::reset_bounds() {
    r_.NFROZEN = 0;
    r_.NNOEFFECT = 0;
    for (int i = 1; i <= r_.NPAR; ++i) {
        Parameter& p = r_.params[static_cast<std::size_t>(i)];
        p.NOEFFECT = 0;
        // Values within 1e-8 of a bound are set onto it before the flags are derived, so rounding
        // cannot hide a parameter at its limit: with a bound of 10, a value 5e-9 below it becomes
        // 10 and sets ATUPPER.
        if (std::fabs(p.PARVAL - p.PARUBND) < 1e-8) p.PARVAL = p.PARUBND;
        if (std::fabs(p.PARVAL - p.PARLBND) < 1e-8) p.PARVAL = p.PARLBND;
        p.ATUPPER = p.PARUBND <= p.PARVAL ? 1 : 0;
        p.ATLOWER = p.PARLBND >= p.PARVAL ? 1 : 0;
        p.FROZEN = 0;
    }
}

void GlmDriver::start_iteration() {
    const double phi = s_.phi;
    // There is no earlier phi in the first pass, nor in the first after a restart, as
    // previous_start_phi_ is not part of s_. The infinite ratio then keeps the conditional Broyden
    // update from being triggered.
    r_.PHIRATIO = previous_start_phi_ == 0.0 ? std::numeric_limits<double>::infinity() : phi / previous_start_phi_;
    previous_start_phi_ = phi;
    start_phi_ = phi;
    const int it = s_.iteration;
    s_.phi_history[it] = phi;
    // record_best must run before the Jacobian is recalculated, as it also saves s_.J. An equal
    // phi keeps the earlier set.
    if (s_.best_phi > phi) {
        record_best();
        WriteParameterFile(f_.par, f_.names.par, r_, &s_.best_params);
    }
    if (s_.switched == 0 && has_switch_ != 0 && it >= 2) {
        const double before = s_.phi_history[it - 1];
        // The switch to the other difference scheme depends on the relative gain of the last
        // iteration: from 100 to 98 is 0.02, which switches when PHIREDSWH is 0.1.
        if ((before - s_.phi_history[it]) / before <= r_.PHIREDSWH) s_.switched = 1;
    }
    // Iteration 1 is left out because the starting run was read into SIMVAL and SIMTRIAL holds no
    // accepted result yet.
    for (int j = 1; j <= r_.NOBS && it >= 2; ++j) {
        Observation& o = r_.obs[static_cast<std::size_t>(j)];
        o.SIMVAL = o.SIMTRIAL;
    }
    for (int i = 1; i <= r_.NPAR; ++i) {
        Parameter& p = r_.params[static_cast<std::size_t>(i)];
        p.PARVALPREV = p.PARVAL;
    }
    for (int k = 1; k <= r_.NADJ; ++k) s_.start_values[k] = r_.params[static_cast<std::size_t>(list_[k])].PARVAL;
}

void GlmDriver::write_final_lines(bool with_limit_line) {
    if (with_limit_line) {
        rt::fprint(f_.rec, "Optimization complete: Maximum number of optimization iterations completed.\n");
        rt::fprint(f_.rec, "Total Model Calls:\t%d\n", s_.total_runs);
    }
    rt::fprint(f_.rec, "\n");
    final_run_lines(f_.rec);
    rt::fprint(f_.rec, "\n");
    rt::fprint(f_.rec, "\n");
}

// PARVAL is restored for the full parameter list, tied ones included, before the run. The
// compute_phi that follows makes s_.phi fit the best set, as completion uses it for the
// statistics.
ErrorFlag GlmDriver::converged_end() {
    std::remove(f_.names.rst.c_str());
    for (int i = 1; i <= r_.NPAR; ++i) r_.params[static_cast<std::size_t>(i)].PARVAL = s_.best_params[i];
    announce_final_run();
    write_final_lines(false);
    WriteParameterFile(f_.par, f_.names.par, r_, &s_.best_params);
    if (model_run(slot_current, slot_current, false, s_.total_runs) != 0) return 1;
    compute_phi(0);
    return 0;
}

// start_values still holds the start of the iteration just done, so this must come before the next
// start_iteration. Changes are measured on natural values, and a single change of RELPARSTP or
// more sets the count back to 0.
void GlmDriver::count_small_changes() {
    double largest = 0.0;
    for (int k = 1; k <= r_.NADJ; ++k) {
        const Parameter& p = r_.params[static_cast<std::size_t>(list_[k])];
        const double start = NaturalOf(p, s_.start_values[k]);
        const double now = NaturalValue(p);
        const double change = ParameterChange(start, now);
        if (change > largest) largest = change;
        s_.last_change = change;
    }
    s_.largest_change = largest;
    s_.small_change_count = largest < r_.RELPARSTP ? s_.small_change_count + 1 : 0;
}

ErrorFlag GlmDriver::limit_end() {
    // No further start_iteration will compare phi with the best, so the last iteration's result
    // has to be considered here, before the best values replace PARVAL.
    if (s_.best_phi > s_.phi) record_best();
    std::remove(f_.names.rst.c_str());
    announce_final_run();
    if (all_frozen_ == 0) write_final_lines(!reg_);
    WriteParameterFile(f_.par, f_.names.par, r_, &s_.best_params);
    for (int i = 1; i <= r_.NPAR; ++i) r_.params[static_cast<std::size_t>(i)].PARVAL = s_.best_params[i];
    // The final run goes to a throwaway counter, so s_.total_runs still agrees with the total
    // written before it.
    int uncounted = 0;
    if (model_run(slot_current, slot_current, false, uncounted) != 0) return 1;
    compute_phi(0);
    if (all_frozen_ != 0) {
        const char* line = "Optimisation complete: all parameters at their limits.\n";
        rt::print("%s", line);
        rt::fprint(f_.rec, "%s", line);
        rt::print("Total Model Calls:\t%d\n", s_.total_runs);
        rt::fprint(f_.rec, "Total Model Calls:\t%d\n", s_.total_runs);
        if (!reg_) write_final_lines(false);
    }
    return 0;
}

ErrorFlag GlmDriver::iteration_body(bool& leave) {
    // The saved state has to be in place before the bounds and the starting point are derived from
    // it. Once loaded, its nonzero iteration number prevents a second read.
    if (restart_ && s_.iteration == 0) {
        if ((reg_ ? ReadRestartFileReg(s_, r_, f_.names) : ReadRestartFile(s_, r_, f_.names)) != 0) return 1;
        rt::fprint(f_.rec, "\n\n                             .....RESTART.....\n\n");
    }
    reset_bounds();
    start_iteration();
    if (r_.NOPTMAX != -1) {
        int converged = 0;
        TestConvergence(f_.rec, s_.iteration, s_.best_iteration, s_.small_change_count, s_.phi_history, s_.best_phi,
                        s_.phi, r_, converged, s_.total_runs);
        if (converged != 0) {
            leave = true;
            return converged_end();
        }
    }
    PrintIterationHeader(r_, s_.iteration, s_.total_runs, M_, R_, s_.phi);
    WriteIterationHeader(r_, f_.rec, s_.iteration, s_.total_runs, M_, R_, s_.phi);
    if (CalculateJacobian(r_, list_, f_.names, s_.J, s_.total_runs, s_.switched, f_.templates, f_.instructions,
                          s_.iteration, rotation_) != 0) {
        return 1;
    }
    // Until a better set is found the starting parameters are the best, so their Jacobian is kept
    // for the final statistics.
    if (s_.iteration == 1) copy_observation_rows(s_.Jbest, s_.J);
    refresh_normal_matrix();
    ReportInsensitiveParameters(r_, s_.J, X_, list_, f_.rec);
    WriteSensitivities(r_, s_.J, X_, f_.names, s_.iteration, f_.sen, 0);
    if (reg_) {
        compute_phi(0);
        PrintWeightFactor(r_, s_.iteration, s_.total_runs, M_, R_, s_.phi);
        WriteWeightFactor(r_, f_.rec, s_.iteration, s_.total_runs, M_, R_, s_.phi);
    }
    if (r_.NOPTMAX >= 1 && lambda_search() != 0) return 1;
    // Advanced before the restart file is written: after iteration 3 the file holds 4, and a
    // restart goes on from there.
    ++s_.iteration;
    count_small_changes();
    if (r_.RSTFLE == "restart" && r_.NOPTMAX > 0) {
        if ((reg_ ? WriteRestartFileReg(s_, r_, f_.names) : WriteRestartFile(s_, r_, f_.names)) != 0) return 1;
    }
    // With NOPTMAX at -1 the parameters have not moved, so the pass ends through the loop test in
    // iterate, without a final run.
    if ((s_.iteration > r_.NOPTMAX && r_.NOPTMAX != -1) || all_frozen_ != 0) {
        leave = true;
        return limit_end();
    }
    return 0;
}

}  // namespace toolbox
