// The engine's stop criteria, tested in a fixed order; the text names every
// criterion met, one line each. The text is a string, so any number of
// criteria fits.
#include <algorithm>
#include <cmath>

#include "common/print_format.h"
#include "toolbox/search/cmaes.h"

namespace toolbox {
namespace {

std::size_t u(int i) { return static_cast<std::size_t>(i); }

// Spread (max - min) of the first `h` history entries together with the
// fitness values of the last generation.
double recent_spread(const cmaes_t& t, int h) {
    // Needs at least one fitness value, and h must not exceed the length of the history.
    double hi = t.fitness[0];
    double lo = t.fitness[0];
    for (double f : t.fitness) {
        hi = std::max(hi, f);
        lo = std::min(lo, f);
    }
    for (int i = 0; i < h; ++i) {
        hi = std::max(hi, t.fitness_history[u(i)]);
        lo = std::min(lo, t.fitness_history[u(i)]);
    }
    return hi - lo;
}

void test_function_values(const cmaes_t& t, std::string& text) {
    const readpara_t& sp = t.sp;
    const double best = t.fitness[u(t.index[0])];
    const int length = static_cast<int>(t.fitness_history.size());
    // The target is not tested while both gen and state are at most 1.
    if ((t.gen > 1.0 || t.state > 1.0) && sp.stopFitnessGiven == 1 && best <= sp.stopFitness) {
        text += rt::format("Fitness: function value %7.2e <= stopFitness (%7.2e)\n", best, sp.stopFitness);
    }
    // Limits the look-back to the generations done so far: at generation 3 with a history of 40,
    // three entries are used.
    const int h = static_cast<int>(std::min(t.gen, static_cast<double>(length)));
    const double spread = recent_spread(t, h);
    if (t.gen > 0.0 && spread <= sp.stopTolFun) {
        text += rt::format("TolFun: function value differences %7.2e < stopTolFun=%7.2e\n", spread, sp.stopTolFun);
    }
    // Waits until there have been more generations than history entries, so unfilled entries
    // cannot affect the range.
    if (t.gen > length) {
        const auto [lo, hi] = std::minmax_element(t.fitness_history.begin(), t.fitness_history.end());
        if (*hi - *lo <= sp.stopTolFunHist) {
            text += rt::format("TolFunHist: history of function value changes %7.2e stopTolFunHist=%7.2e", *hi - *lo,
                               sp.stopTolFunHist);
        }
    }
}

void test_step_sizes(const cmaes_t& t, std::string& text) {
    const readpara_t& sp = t.sp;
    const int n = sp.N;
    int small = 0;
    for (int i = 0; i < n; ++i) {
        // A coordinate counts as small only if both its standard deviation and its scaled path
        // entry are below the tolerance, and all n must be small for TolX.
        if (t.sigma * std::sqrt(cov_at(t, i, i)) < sp.stopTolX && t.sigma * t.path_c[u(i)] < sp.stopTolX) ++small;
    }
    if (small == n) text += rt::format("TolX: object variable changes below %7.2e \n", sp.stopTolX);
    for (int i = 0; i < n; ++i) {
        // One coordinate is enough here, and the break keeps the message from repeating. With a
        // factor of 1000 and an initial deviation of 0.3, the limit is 300.
        if (t.sigma * std::sqrt(cov_at(t, i, i)) > sp.stopTolUpXFactor * sp.initialStandardDeviations[u(i)]) {
            text += rt::format("TolUpX: standard deviation increased by more than %7.2e, larger initial standard "
                               "deviation recommended \n",
                               sp.stopTolUpXFactor);
            break;
        }
    }
    // Written as a product so that a smallest eigenvalue of 0 needs no division; the criterion is
    // then met for any non-negative max_ew.
    if (t.max_ew >= t.min_ew * t.max_signif_cond) {
        text += rt::format("ConditionNumber: maximal condition number %7.2e reached. maxEW=%7.2e,minEW=%7.2e,"
                           "maxdiagC=%7.2e,mindiagC=%7.2e\n",
                           t.max_signif_cond, t.max_ew, t.min_ew, t.max_diag_c, t.min_diag_c);
    }
}

// Finds steps lost to rounding. In double precision 1.0 + 1e-17 is exactly 1.0, so the exact
// comparisons are the test itself and a tolerance would change its meaning.
void test_effect(const cmaes_t& t, std::string& text) {
    const int n = t.sp.N;
    for (int j = 0; j < n; ++j) {
        const double fac = 0.1 * t.sigma * t.D[u(j)];
        bool changes = false;
        // Stops at the first coordinate that moves; an axis is without effect only if a tenth of
        // its standard deviation changes none of them.
        for (int i = 0; i < n && !changes; ++i) changes = t.xmean[u(i)] != t.xmean[u(i)] + fac * B_at(t, i, j);
        if (!changes) {
            text += rt::format("NoEffectAxis: standard deviation 0.1*%7.2e in principal axis %d without effect\n",
                               fac / 0.1, j);
            break;
        }
    }
    for (int i = 0; i < n; ++i) {
        const double sd = t.sigma * std::sqrt(cov_at(t, i, i));
        // Along single coordinates the trial step is 0.2 standard deviations, not 0.1, and only
        // the first coordinate without effect is reported.
        if (t.xmean[u(i)] == t.xmean[u(i)] + 0.2 * sd) {
            text += rt::format("NoEffectCoordinate: standard deviation 0.2*%7.2e in coordinate %d without effect\n",
                               sd, i);
            break;
        }
    }
}

}  // namespace

// An empty result means that the search may go on. No test cuts the others short, so the text can
// name several reasons at once. The fitness values and their ranking must be in place before the
// call.
std::string cmaes_StopTests(cmaes_t& t) {
    const readpara_t& sp = t.sp;
    std::string text;
    test_function_values(t, text);
    test_step_sizes(t, text);
    test_effect(t, text);
    if (t.countevals >= sp.stopMaxFunEvals) {
        text += rt::format("MaxFunEvals: conducted function evaluations %.0f >= %g\n", t.countevals,
                           sp.stopMaxFunEvals);
    }
    if (t.gen >= sp.stopMaxIter)
        text += rt::format("MaxIter: number of iterations %.0f >= %g\n", t.gen, sp.stopMaxIter);
    // The flag is set by a "stop now" line in the signals file and is not cleared here.
    if (t.flg_stop != 0) text += "Manual: stop signal read\n";
    return text;
}

}  // namespace toolbox
