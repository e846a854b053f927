// TestConvergence and TestLambdaStop; see stop_tests.h.
#include "toolbox/estimation/stop_tests.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/print_format.h"

namespace toolbox {
namespace {

// Writes a line on the console and in the run record.
void both(std::FILE* rec, const char* format, ...) ZORVA_PRINTF_LIKE(2, 3);
void both(std::FILE* rec, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Formatting to the console uses up `args`, so the run record needs its own copy, taken before
    // the first print.
    va_list again;
    va_copy(again, args);
    rt::vfprint(stdout, format, args);
    if (rec != nullptr) rt::vfprint(rec, format, again);
    va_end(again);
    va_end(args);
}

// The index of the smallest phi, the later index winning ties.
int lowest(int n, const DoubleVector& phi) {
    // Starting at 1 makes 1 the answer for n of 1 or less, without reading phi.
    int best = 1;
    for (int i = 2; i <= n; ++i) {
        if (phi[i] <= phi[best]) best = i;
    }
    return best;
}

// Counts the iterations whose phi lies near the best one. The distance is relative to the
// iteration's own phi: with a best of 100 and a tolerance of 0.01, 101 counts (1/101 = 0.0099) and
// 102 does not (0.0196). A phi of 0 or below has distance 0, which avoids the division.
int close_to_best(int iteration, const DoubleVector& history, double best_phi, double tolerance) {
    int count = 0;
    for (int i = 1; i <= iteration && i <= history.high(); ++i) {
        const double h = history[i];
        const double distance = h > 0.0 ? (h - best_phi) / h : 0.0;
        if (distance <= tolerance) ++count;
    }
    return count;
}

}  // namespace

// The tests run in order and the first that holds words the message. The verdict is in
// `converged`; the return value is 0 on each path. `rec` may be null, and then only the console is
// written.
ErrorFlag TestConvergence(std::FILE* rec, int iteration, int best_iteration, int small_change_count,
                          const DoubleVector& history, double best_phi, double phi, const ControlRecord& r,
                          int& converged, int total_runs) {
    converged = 0;
    if (phi <= 1e-30) {
        both(rec, "Optimization complete: the objective function equals zero\n");
        rt::print("Total Model Calls:\t%d\n", total_runs);
    } else if (close_to_best(iteration, history, best_phi, r.PHIREDSTP) >= r.NPHISTP) {
        both(rec, "Optimization complete: the  %d lowest phi's are within a relative distance\n", r.NPHISTP);
        both(rec, "                       of each other of %lf\n", r.PHIREDSTP);
        rt::print("Total Model Calls:\t%d\n", total_runs);
    } else if (iteration - best_iteration > r.NPHINORED) {
        // The comparison is strict: with the best at iteration 5 and NPHINORED 3, iteration 8 goes
        // on and iteration 9 stops.
        both(rec, "Optimization complete:   %d optimization iterations have elapsed since lowest\n", r.NPHINORED);
        both(rec, "                       phi was achieved.\n");
        rt::print("Total Model Calls:\t%d\n", total_runs);
    } else if (small_change_count >= r.NRELPAR) {
        // RELPARSTP is only printed here; the caller has already applied it in counting
        // small_change_count.
        both(rec, "Optimization complete: relative parameter change less than %lf\n", r.RELPARSTP);
        both(rec, "                       over %d successive iterations.\n", r.NRELPAR);
        rt::print("Total Model Calls:\t%d\n", total_runs);
    } else {
        return 0;
    }
    if (rec != nullptr) rt::fprint(rec, "Total Model Calls:\t%d\n", total_runs);
    converged = 1;
    return 0;
}

ErrorFlag TestLambdaStop(std::FILE* rec, double start_phi, int n, const DoubleVector& phi, const ControlRecord& r,
                         int& selected) {
    selected = 0;
    if (n == r.NUMLAM) {
        both(rec, "No more lambdas: allowed lambdas per iteration =  %d\n\n", r.NUMLAM);
        selected = lowest(n, phi);
        return 0;
    }
    // Takes the first lambda that is good enough, not the lowest phi: with start_phi 200 and
    // PHIRATSUF 0.3, the first phi of 60 or less wins.
    for (int i = 1; i <= n; ++i) {
        if (phi[i] <= r.PHIRATSUF * start_phi) {
            both(rec, "No more lambdas: phi is less than %lf of starting phi\n\n", r.PHIRATSUF);
            selected = i;
            return 0;
        }
    }
    if (n >= 2 && phi[n - 1] < phi[n]) {
        // A rise from the first lambda to the second does not end the search: `selected` stays 0
        // and the reduction test below is skipped.
        if (n == 2) return 0;
        both(rec, "No more lambdas: phi rising\n\n");
        selected = lowest(n, phi);
        return 0;
    }
    // Phi did not rise here, so this measures how little it fell: from 100 to 98 is 0.02, which
    // stops the search when PHIREDLAM is 0.03.
    if (n >= 2 && 1.0 - phi[n] / phi[n - 1] <= r.PHIREDLAM) {
        both(rec, "No more lambdas: relative phi reduction between lambdas less than %lf\n\n", r.PHIREDLAM);
        selected = lowest(n, phi);
    }
    return 0;
}

// Going from 4 to 5 gives 0.25 and from 0 to 0.3 gives 0.3. Only an exact zero takes the absolute
// form, so a tiny start can give a very large change.
double ParameterChange(double start, double now) {
    return start == 0.0 ? std::fabs(start - now) : std::fabs((start - now) / start);
}

}  // namespace toolbox
