// The SCE-UA search: a population of points inside the bounds is dealt into
// complexes, each complex evolves by competitive simplex steps on randomly
// chosen sub-complexes, the complexes are shuffled and, down to the smallest
// number allowed, reduced, until the run limit, a stalled criterion or a
// collapsed population ends the search. Called by the "-c" mode and the grid
// partitioning.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "common/print_format.h"
#include "model/calibration/sce_control.h"
#include "model/calibration/sce_random.h"
#include "model/calibration/sce_sort.h"

namespace zorva {

namespace {

using idx = std::size_t;
using point = std::vector<double>;  // 1..n

constexpr idx history_length = 20;
constexpr double converged_spread = 0.001;

idx count_of(int value) { return static_cast<idx>(std::max(value, 0)); }

// Sorts points 1..count of (x, f) by ascending criterion.
void sort_points(std::vector<point>& x, std::vector<double>& f, idx count) {
    std::vector<idx> order;
    sce_heap_order(f, count, order);
    std::vector<point> xs(count + 1);
    std::vector<double> fs(count + 1, 0.0);
    for (idx i = 1; i <= count; ++i) {
        xs[i] = std::move(x[order[i]]);
        fs[i] = f[order[i]];
    }
    for (idx i = 1; i <= count; ++i) {
        x[i] = std::move(xs[i]);
        f[i] = fs[i];
    }
}

// Relative change of the best criterion; no change when both are equal (a
// criterion that stays at 0 has stalled).
double relative_change(double before, double now) {
    if (before == now) return 0.0;
    return std::fabs(before - now) / (0.5 * std::fabs(before + now));
}

class search {
public:
    explicit search(sce_control& c) : c_(c), n_(count_of(c.nparams)), std_(n_ + 1, 0.0) {}

    int run();

private:
    bool fixed(idx j) const { return c_.lower_bound[j] == c_.upper_bound[j]; }
    double range(idx j) const { return c_.upper_bound[j] - c_.lower_bound[j]; }
    bool within(const point& x, idx j) const { return x[j] >= c_.lower_bound[j] && x[j] <= c_.upper_bound[j]; }
    bool within(const point& x) const {
        for (idx j = 1; j <= n_; ++j)
            if (!within(x, j)) return false;
        return true;
    }
    // Parameters with equal bounds keep their one value in every point.
    void hold_fixed(point& x) const {
        for (idx j = 1; j <= n_; ++j)
            if (fixed(j)) x[j] = c_.lower_bound[j];
    }

    // The objective stopped the calibration (its message is printed): no
    // result of the search counts.
    bool calibration_stopped() const { return c_.objective_kind == 1 && c_.observations.calibration_stopped != 0; }
    double evaluate(const point& x);
    void log_run(const point& x, double f, int run_number);
    point random_point(const point* centre);
    void initial_population();
    void sort_population();
    void statistics();
    void evolve_complex(idx k);
    void competitive_step(std::vector<point>& s, std::vector<double>& sf);
    void choose_subcomplex(std::vector<idx>& positions);
    void drop_complex();
    void report_loop(int nloop);
    bool stopped(int nloop);
    void final_report();

    sce_control& c_;
    idx n_;
    int runs_ = 0;
    idx npt_ = 0;
    std::vector<point> x_;     // population 1..npt
    std::vector<double> xf_;   // criteria 1..npt
    std::vector<double> std_;  // normalised standard deviations 1..n
    double spread_ = 0.0;
    double history_[history_length + 1] = {};
};

// The criterion of a point: the absolute value of the objective; a value
// that is no number never wins.
double search::evaluate(const point& x) {
    const int n = static_cast<int>(n_);
    const double raw = c_.objective_kind == 1
                           ? c_.calib_objective(c_.replace_file, c_.project_file, x, c_.observations, n)
                           : c_.direct_objective(x, n, c_.direct_obs_a, c_.direct_obs_b, c_.direct_obs_count);
    ++runs_;
    if (c_.objective_kind == 1 && trial_failed(raw)) ++c_.failed_runs;
    const double f = std::fabs(raw);
    return std::isnan(f) ? std::numeric_limits<double>::infinity() : f;
}

void search::log_run(const point& x, double f, int run_number) {
    if (c_.log_failed) return;
    if (!c_.log_file) {
        c_.log_file.reset(std::fopen("log_file.txt", "w"));
        if (!c_.log_file) {
            rt::print("Error: unable to open the log file.\n");
            c_.log_failed = 1;
            return;
        }
    }
    std::FILE* out = c_.log_file.get();
    rt::fprint(out, "%-5d  %8.3lf  : ", run_number, f);
    for (idx j = 1; j <= n_; ++j) rt::fprint(out, " %lf", x[j]);
    rt::fprint(out, "\n");
}

// A point drawn around `centre` with the population's normalised standard
// deviations and Gaussian numbers, or (no centre) uniformly within the bounds.
point search::random_point(const point* centre) {
    point x(n_ + 1, 0.0);
    for (;;) {
        for (idx j = 1; j <= n_; ++j) {
            if (fixed(j)) {
                x[j] = c_.lower_bound[j];
                continue;
            }
            do {
                x[j] = centre ? (*centre)[j] + std_[j] * sce_gaussian(c_.random_state) * range(j)
                              : c_.lower_bound[j] + sce_uniform(c_.random_state) * range(j);
            } while (j == 1 && !within(x, 1));
        }
        if (within(x)) return x;
    }
}

void search::initial_population() {
    x_.assign(npt_ + 1, point());
    xf_.assign(npt_ + 1, 0.0);
    for (idx i = 1; i <= npt_; ++i) {
        if (i == 1 && c_.init_flag == 1) {
            x_[1] = c_.start_point;
            hold_fixed(x_[1]);
        } else {
            x_[i] = random_point(nullptr);
        }
        xf_[i] = evaluate(x_[i]);
    }
    for (idx i = 1; i <= npt_; ++i) log_run(x_[i], xf_[i], runs_ - static_cast<int>(npt_ - i));
    if (c_.log_file) std::fflush(c_.log_file.get());
}

void search::sort_population() {
    sort_points(x_, xf_, npt_);
    c_.best_point = x_[1];
}

// Per parameter the range, mean and normalised standard deviation of the
// population; the spread is the geometric mean of the normalised ranges.
// Parameters with equal bounds take no part.
void search::statistics() {
    double log_sum = 0.0;
    int free_count = 0;
    const auto points = static_cast<double>(npt_);
    for (idx j = 1; j <= n_; ++j) {
        double hi = x_[1][j];
        double lo = x_[1][j];
        double sum = 0.0;
        double squares = 0.0;
        for (idx i = 1; i <= npt_; ++i) {
            const double v = x_[i][j];
            hi = std::max(hi, v);
            lo = std::min(lo, v);
            sum += v;
            squares += v * v;
        }
        const double mean = sum / points;
        c_.spread_max[j] = hi;
        c_.spread_min[j] = lo;
        c_.spread_mean[j] = mean;
        if (fixed(j)) {
            std_[j] = 0.0;
            continue;
        }
        std_[j] = std::sqrt(std::max(squares / points - mean * mean, 1e-20)) / range(j);
        log_sum += std::log((hi - lo) / range(j) + 1e-20);
        ++free_count;
    }
    spread_ = free_count > 0 ? std::exp(log_sum / free_count) : 0.0;
}

// nps distinct positions of the complex, drawn with a trapezoidal
// probability that favours the better points, in ascending order.
void search::choose_subcomplex(std::vector<idx>& positions) {
    const idx npg = count_of(c_.npg);
    const idx nps = count_of(c_.nps);
    positions.assign(nps + 1, 0);
    if (nps == npg) {
        for (idx i = 1; i <= npg; ++i) positions[i] = i;
        return;
    }
    std::vector<char> taken(npg + 1, 0);
    const double top = static_cast<double>(npg) + 0.5;
    const double width = static_cast<double>(npg) * (static_cast<double>(npg) + 1.0);
    for (idx i = 1; i <= nps; ++i) {
        idx pos = 0;
        do {
            const double u = sce_uniform(c_.random_state);
            pos = 1 + static_cast<idx>(top - std::sqrt(top * top - width * u));
            pos = std::clamp<idx>(pos, 1, npg);
        } while (taken[pos]);
        taken[pos] = 1;
        positions[i] = pos;
    }
    std::sort(positions.begin() + 1, positions.end());
}

// One competitive step on the sub-complex s[1..q] (best first): the worst
// point is replaced by its reflection through the centroid of the others, by
// the contraction towards it, or by a random point around the best.
void search::competitive_step(std::vector<point>& s, std::vector<double>& sf) {
    const idx q = count_of(c_.nps);
    point& worst = s[q];
    const double worst_f = sf[q];
    point centre(n_ + 1, 0.0);
    for (idx j = 1; j <= n_; ++j) {
        double sum = 0.0;
        for (idx i = 1; i < q; ++i) sum += s[i][j];
        centre[j] = sum / static_cast<double>(q - 1);
    }
    hold_fixed(centre);
    point trial(centre);
    for (idx j = 1; j <= n_; ++j) trial[j] = centre[j] + (centre[j] - worst[j]);
    hold_fixed(trial);
    if (!within(trial)) trial = random_point(&s[1]);
    double f = evaluate(trial);
    log_run(trial, f, runs_);
    if (!(f <= worst_f)) {
        for (idx j = 1; j <= n_; ++j) trial[j] = centre[j] - 0.5 * (centre[j] - worst[j]);
        hold_fixed(trial);
        f = evaluate(trial);
        log_run(trial, f, runs_);
        if (!(f <= worst_f)) {
            trial = random_point(&s[1]);
            f = evaluate(trial);
            log_run(trial, f, runs_);
        }
    }
    worst = std::move(trial);
    sf[q] = f;
}

// Complex k holds the points k, k + ngs, k + 2 ngs, ... of the sorted population.
void search::evolve_complex(idx k) {
    const idx npg = count_of(c_.npg);
    const idx ngs = count_of(c_.ngs);
    const idx nps = count_of(c_.nps);
    std::vector<point> cx(npg + 1);
    std::vector<double> cf(npg + 1, 0.0);
    for (idx j = 1; j <= npg; ++j) {
        cx[j] = x_[k + (j - 1) * ngs];
        cf[j] = xf_[k + (j - 1) * ngs];
    }
    std::vector<idx> positions;
    std::vector<point> s(nps + 1);
    std::vector<double> sf(nps + 1, 0.0);
    for (int step = 1; step <= c_.nspl; ++step) {
        choose_subcomplex(positions);
        for (idx i = 1; i <= nps; ++i) {
            s[i] = cx[positions[i]];
            sf[i] = cf[positions[i]];
        }
        competitive_step(s, sf);
        for (idx i = 1; i <= nps; ++i) {
            cx[positions[i]] = s[i];
            cf[positions[i]] = sf[i];
        }
        sort_points(cx, cf, npg);
    }
    for (idx j = 1; j <= npg; ++j) {
        x_[k + (j - 1) * ngs] = std::move(cx[j]);
        xf_[k + (j - 1) * ngs] = cf[j];
    }
}

// Keeps the points of complexes 1..ngs - 1 of the sorted population, dealt
// anew into ngs - 1 complexes; the last complex's points are dropped.
void search::drop_complex() {
    const idx ngs = count_of(c_.ngs);
    const idx npg = count_of(c_.npg);
    std::vector<point> kept(npg * (ngs - 1) + 1);
    std::vector<double> kept_f(kept.size(), 0.0);
    for (idx j = 1; j <= npg; ++j) {
        for (idx k = 1; k <= ngs - 1; ++k) {
            kept[(j - 1) * (ngs - 1) + k] = std::move(x_[(j - 1) * ngs + k]);
            kept_f[(j - 1) * (ngs - 1) + k] = xf_[(j - 1) * ngs + k];
        }
    }
    x_ = std::move(kept);
    xf_ = std::move(kept_f);
    c_.ngs -= 1;
    npt_ = npg * (ngs - 1);
}

void search::report_loop(int nloop) {
    if (!c_.output_on) return;
    const idx first_line = std::min<idx>(n_, 8);
    sce_output(c_, "%5d %5d   %5d %10.3lf %10.3lf %10.3lf\n", nloop, runs_, c_.ngs, xf_[1], xf_[npt_], spread_);
    for (idx j = 1; j <= first_line; ++j) sce_output(c_, "%10.3lf ", c_.best_point[j]);
    sce_output(c_, "\n");
    for (idx j = 9; j <= n_; ++j) sce_output(c_, "%10.3lf ", c_.best_point[j]);
    sce_output(c_, "\n");
    if (c_.print_flag != 1) return;
    sce_output(c_, " POPULATION AT LOOP %d\n", nloop);
    for (idx i = 1; i <= npt_; ++i) {
        sce_output(c_, "%10.5lf ", xf_[i]);
        for (idx j = 1; j <= first_line; ++j) sce_output(c_, "%10.5lf ", x_[i][j]);
        sce_output(c_, "\n");
        if (n_ <= 8) continue;
        for (idx j = 9; j <= n_; ++j) sce_output(c_, "%10.3lf ", x_[i][j]);
        sce_output(c_, "\n");
    }
}

// The stop tests after a shuffling loop; true when the search ends.
bool search::stopped(int nloop) {
    if (runs_ >= c_.max_trials) {
        sce_output(c_, " *** OPTIMIZATION SEARCH TERMINATED BECAUSE THE LIMIT ON THE\n");
        sce_output(c_, " MAXIMUM NUMBER OF TRIALS %d EXCEEDED.  SEARCH WAS STOPPED AT\n", c_.max_trials);
        sce_output(c_, " SUB-COMPLEX %d OF COMPLEX %d IN SHUFFLING LOOP %d ***\n", 0, c_.ngs + 1, nloop);
        return true;
    }
    history_[history_length] = xf_[1];
    const idx kstop = count_of(c_.kstop);
    if (nloop >= c_.kstop + 1 && relative_change(history_[history_length - kstop], xf_[1]) < c_.change_tol) {
        sce_output(c_, " *** OPTIMIZATION TERMINATED BECAUSE THE CRITERION VALUE HAS NOT\n");
        sce_output(c_, " CHANGED %5.2lf PERCENT IN %5d SHUFFLING LOOPS ***\n", c_.change_tol * 100.0, c_.kstop);
        return true;
    }
    for (idx i = 1; i < history_length; ++i) history_[i] = history_[i + 1];
    if (spread_ <= converged_spread) {
        sce_output(c_, " *** OPTIMIZATION TERMINATED BECAUSE THE POPULATION HAS CONVERGED INTO\n");
        sce_output(c_, "    %5.2lf PERCENT OF THE FEASIBLE SPACE ***\n", spread_ * 100.0);
        return true;
    }
    if (c_.ngs > c_.min_complexes) drop_complex();
    return false;
}

void search::final_report() {
    sce_output(c_, " *** PRINT THE FINAL PARAMETER ESTIMATE AND ITS CRITERION VALUE ***\n");
    sce_output(c_, "%lf ", xf_[1]);
    for (idx j = 1; j <= std::min<idx>(n_, 12); ++j) sce_output(c_, "%lf ", c_.best_point[j]);
    sce_output(c_, "\n");
}

int search::run() {
    if (!c_.setup_done) {
        rt::print("Error: unable to successufully setup SCE-UA. Unable to run.\n");
        return -1;
    }
    rt::print(" ENTER THE SCEUA SUBROUTINE --- \n");
    sce_seed(c_.random_state, c_.random_seed);
    sce_output(c_, "ENTER THE SHUFFLED COMPLEX EVOLUTION GLOBAL SEARCH\n");
    rt::print(" ***  Evolution Loop Number %d\n", 0);
    npt_ = count_of(c_.npg) * count_of(c_.ngs);
    if (static_cast<idx>(std::max(c_.max_trials, 0)) < npt_) {
        rt::print("Error: maximum number of function calls less than the number of points\n");
        return -1;
    }
    initial_population();
    if (calibration_stopped()) return -1;
    sort_population();
    statistics();
    if (spread_ > converged_spread && runs_ < c_.max_trials) {
        for (int nloop = 1;; ++nloop) {
            rt::print(" ***  Evolution Loop Number %d\n", nloop);
            for (idx k = 1; k <= count_of(c_.ngs); ++k) evolve_complex(k);
            sort_population();
            statistics();
            if (calibration_stopped()) return -1;
            report_loop(nloop);
            if (stopped(nloop)) break;
        }
    }
    final_report();
    return runs_;
}

}  // namespace

int sceua(sce_control& c) {
    search s(c);
    return s.run();
}

void sce_get_best(const sce_control& c, std::vector<double>& best) {
    const idx n = count_of(c.nparams);
    if (best.size() < n + 1) best.resize(n + 1, 0.0);
    for (idx j = 1; j <= n; ++j) best[j] = c.best_point[j];
}

}  // namespace zorva
