// The CMA-ES engine's set-up, sampling, update and release; see cmaes.h.
#include <cmath>

#include "common/print_format.h"
#include "toolbox/search/cmaes.h"
#include "toolbox/search/cmaes_log.h"

namespace toolbox {
namespace {

std::size_t u(int i) { return static_cast<std::size_t>(i); }

void allocate(cmaes_t& t) {
    const int n = t.sp.N;
    const int lambda = t.sp.lambda;
    const auto nn = u(n);
    t.xmean.assign(nn, 0.0);
    t.xold.assign(nn, 0.0);
    t.xbestever.assign(nn + 3, 0.0);
    t.population.assign(u(lambda), std::vector<double>(nn + 2, 0.0));
    t.index.assign(u(lambda), 0);
    for (int i = 0; i < lambda; ++i) t.index[u(i)] = i;
    const int history = 10 + static_cast<int>(std::ceil(30.0 * n / lambda));
    t.fitness_history.assign(u(history), 0.0);
    t.cov.assign(nn * nn, 0.0);
    t.B.assign(nn * nn, 0.0);
    t.D.assign(nn, 0.0);
    t.path_c.assign(nn, 0.0);
    t.path_sigma.assign(nn, 0.0);
    t.out.assign(nn, 0.0);
    t.bdz.assign(nn, 0.0);
    t.tmp.assign(nn + 1, 0.0);
    t.fitness.assign(u(lambda), 0.0);
    t.public_fitness.assign(u(lambda), 0.0);
    t.eigen_values.assign(nn, 0.0);
    t.eigen_vectors.assign(nn * nn, 0.0);
}

}  // namespace

void cmaes_DiagonalExtremes(cmaes_t& t) {
    t.max_diag_c = t.min_diag_c = cov_at(t, 0, 0);
    for (int i = 1; i < t.sp.N; ++i) {
        const double c = cov_at(t, i, i);
        if (c > t.max_diag_c) {
            t.max_diag_c = c;
        } else if (c < t.min_diag_c) {
            t.min_diag_c = c;
        }
    }
}

namespace {

// x = xmean + sigma B (D * standard normal deviates).
void sample_into(cmaes_t& t, std::vector<double>& x) {
    const int n = t.sp.N;
    for (int j = 0; j < n; ++j) t.tmp[u(j)] = t.D[u(j)] * rng_Normal(t.rand);
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j) sum += B_at(t, i, j) * t.tmp[u(j)];
        x[u(i)] = t.xmean[u(i)] + t.sigma * sum;
    }
}

// Rank-one and rank-mu update of cov with the sigma before its own update.
void adapt_covariance(cmaes_t& t, double hsig) {
    const readpara_t& sp = t.sp;
    if (sp.ccov == 0.0) return;
    t.flg_eigensys_uptodate = 0;
    const double ccovmu = sp.ccov * (1.0 - 1.0 / sp.mucov);
    const double sigma_sq = t.sigma * t.sigma;
    const double lost = (1.0 - hsig) * sp.ccumcov * (2.0 - sp.ccumcov);
    for (int i = 0; i < sp.N; ++i) {
        for (int j = 0; j <= i; ++j) {
            double& c = cov_at(t, i, j);
            double rank_mu = 0.0;
            for (int k = 0; k < sp.mu; ++k) {
                const std::vector<double>& x = t.population[u(t.index[u(k)])];
                rank_mu += sp.weights[u(k)] * (x[u(i)] - t.xold[u(i)]) * (x[u(j)] - t.xold[u(j)]);
            }
            c = (1.0 - sp.ccov) * c + sp.ccov * (1.0 / sp.mucov) * (t.path_c[u(i)] * t.path_c[u(j)] + lost * c) +
                ccovmu * rank_mu / sigma_sq;
        }
    }
    cmaes_DiagonalExtremes(t);
}

void refuse_non_numbers(const cmaes_t& t, const std::vector<double>& f) {
    for (int k = 0; k < t.sp.lambda; ++k) {
        if (std::isnan(f[u(k)])) {
            FatalError(rt::format("cmaes_UpdateDistribution(): the fitness value of candidate %d is not a number", k));
        }
    }
}

// Moves the mean and both evolution paths; returns h_sigma.
double move_mean_and_paths(cmaes_t& t, double& psxps) {
    const readpara_t& sp = t.sp;
    const int n = sp.N;
    const double root_mueff = std::sqrt(sp.mueff);
    for (int i = 0; i < n; ++i) {
        t.xold[u(i)] = t.xmean[u(i)];
        double sum = 0.0;
        for (int j = 0; j < sp.mu; ++j) sum += sp.weights[u(j)] * t.population[u(t.index[u(j)])][u(i)];
        t.xmean[u(i)] = sum;
        t.bdz[u(i)] = root_mueff * (t.xmean[u(i)] - t.xold[u(i)]) / t.sigma;
    }
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j) sum += B_at(t, j, i) * t.bdz[u(j)];
        t.tmp[u(i)] = sum / t.D[u(i)];
    }
    psxps = 0.0;
    const double keep = 1.0 - sp.cs;
    const double gain = std::sqrt(sp.cs * (2.0 - sp.cs));
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j) sum += B_at(t, i, j) * t.tmp[u(j)];
        t.path_sigma[u(i)] = keep * t.path_sigma[u(i)] + gain * sum;
        psxps += t.path_sigma[u(i)] * t.path_sigma[u(i)];
    }
    const double norm = std::sqrt(psxps) / std::sqrt(1.0 - std::pow(1.0 - sp.cs, 2.0 * t.gen)) / t.chi_n;
    const double hsig = norm < 1.4 + 2.0 / (n + 1) ? 1.0 : 0.0;
    const double c_gain = hsig * std::sqrt(sp.ccumcov * (2.0 - sp.ccumcov));
    for (int i = 0; i < n; ++i) t.path_c[u(i)] = (1.0 - sp.ccumcov) * t.path_c[u(i)] + c_gain * t.bdz[u(i)];
    return hsig;
}

}  // namespace

int N_of(const cmaes_t& t) { return t.sp.N; }

std::vector<double>& cmaes_Setup(cmaes_t& t, int N, const std::vector<double>* xstart,
                                 const std::vector<double>* stddev, unsigned seed, int lambda,
                                 const std::string& settings_file, const ControlRecord& record) {
    t = cmaes_t{};
    readpara_readpara_t(t.sp, N, seed, xstart, stddev, lambda, settings_file, record);
    t.sp.seed = rng_Setup(t.rand, t.sp.seed);
    const int n = t.sp.N;
    const std::vector<double>& s = t.sp.initialStandardDeviations;
    double squares = 0.0;
    for (int i = 0; i < n; ++i) squares += s[u(i)] * s[u(i)];
    t.sigma = std::sqrt(squares / n);
    t.chi_n = std::sqrt(static_cast<double>(n)) * (1.0 - 1.0 / (4.0 * n) + 1.0 / (21.0 * n * n));
    t.flg_eigensys_uptodate = 1;
    timings_started(t.eigen_timings);
    t.max_signif_cond = std::ldexp(1.0, 53) / 1000.0;
    allocate(t);
    for (int i = 0; i < n; ++i) {
        B_at(t, i, i) = 1.0;
        t.D[u(i)] = s[u(i)] * std::sqrt(n / squares);
        cov_at(t, i, i) = t.D[u(i)] * t.D[u(i)];
    }
    cmaes_DiagonalExtremes(t);
    double dmin = t.D[0];
    double dmax = t.D[0];
    for (double d : t.D) {
        dmin = d < dmin ? d : dmin;
        dmax = d > dmax ? d : dmax;
    }
    t.min_ew = dmin * dmin;
    t.max_ew = dmax * dmax;
    for (int i = 0; i < n; ++i) t.xmean[u(i)] = t.xold[u(i)] = t.sp.initialX[u(i)];
    if (t.sp.start_made_up != 0) {
        for (int i = 0; i < n; ++i) t.xmean[u(i)] += t.sigma * t.D[u(i)] * rng_Normal(t.rand);
    }
    if (t.sp.resume != "_no_") cmaes_resume_distribution(t, t.sp.resume);
    return t.public_fitness;
}

const std::vector<std::vector<double>>& SamplePopulation(cmaes_t& t) {
    cmaes_UpdateEigensystem(t, false);
    const readpara_t& sp = t.sp;
    if (!sp.diffMinChange.empty()) {
        for (int i = 0; i < sp.N; ++i) {
            const double c = cov_at(t, i, i);
            if (c <= 0.0 || sp.diffMinChange[u(i)] <= 0.0) continue;
            while (t.sigma * std::sqrt(c) < sp.diffMinChange[u(i)]) t.sigma *= std::exp(0.05 + sp.cs / sp.damps);
        }
    }
    for (int k = 0; k < sp.lambda; ++k) sample_into(t, t.population[u(k)]);
    if (t.state == 3.0 || t.gen == 0.0) t.gen += 1.0;
    t.state = 1.0;
    return t.population;
}

const std::vector<std::vector<double>>& cmaes_ReSampleSingle(cmaes_t& t, int i) {
    if (i < 0 || i >= t.sp.lambda) {
        FatalError(rt::format("cmaes_ReSampleSingle(): Population member index==%d must be between 0 and %d", i,
                              t.sp.lambda));
    }
    sample_into(t, t.population[u(i)]);
    return t.population;
}

const std::vector<double>& cmaes_UpdateDistribution(cmaes_t& t, const std::vector<double>& f) {
    const readpara_t& sp = t.sp;
    const int n = sp.N;
    if (t.state == 3.0) {
        FatalError("cmaes_UpdateDistribution(): You need to call \nSamplePopulation() before update can take place.");
    }
    if (f.size() < u(sp.lambda)) {
        FatalError("cmaes_UpdateDistribution(): Fitness function value array input is missing.");
    }
    refuse_non_numbers(t, f);
    if (t.state == 1.0) {
        t.countevals += sp.lambda;
    } else {
        LogToErrorFile("cmaes_UpdateDistribution(): unexpected state");
    }
    for (int k = 0; k < sp.lambda; ++k) {
        t.fitness[u(k)] = f[u(k)];
        t.population[u(k)][u(n)] = f[u(k)];
    }
    AscendingIndexOrder(t.fitness, t.index);
    const double best = t.fitness[u(t.index[0])];
    if (t.fitness[u(t.index[u(sp.lambda / 2)])] == best) {
        t.sigma *= std::exp(0.2 + sp.cs / sp.damps);
        LogToErrorFile("Warning: sigma increased due to equal function values\n"
                       "   Reconsider the formulation of the objective function");
    }
    for (std::size_t i = t.fitness_history.size() - 1; i > 0; --i) t.fitness_history[i] = t.fitness_history[i - 1];
    t.fitness_history[0] = best;
    if (best < t.xbestever[u(n)] || t.gen == 1.0) {
        const std::vector<double>& x = t.population[u(t.index[0])];
        for (int i = 0; i <= n; ++i) t.xbestever[u(i)] = x[u(i)];
        t.xbestever[u(n + 1)] = t.countevals;
    }
    double psxps = 0.0;
    const double hsig = move_mean_and_paths(t, psxps);
    adapt_covariance(t, hsig);
    t.sigma *= std::exp((std::sqrt(psxps) / t.chi_n - 1.0) * sp.cs / sp.damps);
    t.state = 3.0;
    return t.xmean;
}

std::vector<double> cmaes_SampleOne(cmaes_t& t, std::vector<double>* x) {
    std::vector<double> drawn(u(t.sp.N));
    sample_into(t, x != nullptr ? *x : drawn);
    return x != nullptr ? *x : drawn;
}

void cmaes_ReSampleGiven(cmaes_t& t, std::vector<double>* x) {
    if (x == nullptr) FatalError("cmaes_ReSampleSingle(): Missing input double *x");
    sample_into(t, *x);
}

void cmaes_SetMean(cmaes_t& t, const std::vector<double>& xmean) {
    if (t.state == 1.0 || t.state == 2.0) {
        FatalError("cmaes_SetMean: mean cannot be set inbetween the calls of SamplePopulation and UpdateDistribution");
    }
    for (int i = 0; i < t.sp.N; ++i) t.xmean[u(i)] = xmean[u(i)];
}

void cmaes_Release(cmaes_t& t) {
    t = cmaes_t{};
    t.state = -1.0;
}

std::string cmaes_Banner(const cmaes_t& t) {
    return rt::format("(%d,%d)-CMA-ES(mu_eff=%.1f), Ver=\"%s\", dimension=%d, randomSeed=%u (%s)", t.sp.mu,
                      t.sp.lambda, t.sp.mueff, t.version.c_str(), t.sp.N, t.sp.seed, TimeString().c_str());
}

void AscendingIndexOrder(const std::vector<double>& f, std::vector<int>& index) {
    const int n = static_cast<int>(index.size());
    for (int i = 0; i < n; ++i) index[u(i)] = i;
    for (int i = 1; i < n; ++i) {
        const int moving = index[u(i)];
        int j = i - 1;
        // The later of equal values goes first: only a strictly larger value moves up.
        while (j >= 0 && f[u(index[u(j)])] >= f[u(moving)]) {
            index[u(j + 1)] = index[u(j)];
            --j;
        }
        index[u(j + 1)] = moving;
    }
}

}  // namespace toolbox
