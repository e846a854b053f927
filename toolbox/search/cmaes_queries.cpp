// Reading single values and vectors of the engine state by key. Called by the
// driver ("lambda", "popsize", copies of the best point).
#include <cmath>
#include <string_view>

#include "toolbox/search/cmaes.h"
#include "toolbox/search/cmaes_log.h"

namespace toolbox {
namespace {

// Looks up engine state by key, where a fixed number of leading characters decides the match.
// cmaes_Get returns single numbers and treats an unknown key as fatal. cmaes_PointerByKey gives
// access to a vector inside the state, or null for an unknown key, and the two copy functions
// build on it to return an independent vector of N values.
std::size_t u(int i) { return static_cast<std::size_t>(i); }

// Only the first n characters count, so "lam" and "lambda" both match with n = 3, while "la" is
// too short to match.
bool starts(std::string_view key, const char* name, std::size_t n) {
    return key.substr(0, n) == std::string_view(name).substr(0, n);
}

// Starts from v[0], so the vector must not be empty; min_of needs the same.
double max_of(const std::vector<double>& v) {
    double m = v[0];
    for (double x : v) m = x > m ? x : m;
    return m;
}

double min_of(const std::vector<double>& v) {
    double m = v[0];
    for (double x : v) m = x < m ? x : m;
    return m;
}

}  // namespace

double cmaes_Get(cmaes_t& t, const std::string& s) {
    const std::string_view k = s;
    const readpara_t& sp = t.sp;
    if (starts(k, "axisratio", 5)) return max_of(t.D) / min_of(t.D);
    if (starts(k, "eval", 4)) return t.countevals;
    if (starts(k, "fctvalue", 6) || starts(k, "funcvalue", 6) || starts(k, "funvalue", 6) ||
        starts(k, "fitness", 3)) {
        // index[0] is the best member of the last generation, so the fitness values must have been
        // ranked before. The best value of the whole run is the separate key "fbestever".
        return t.fitness[u(t.index[0])];
    }
    if (starts(k, "fbestever", 7)) return t.xbestever[u(sp.N)];
    if (starts(k, "generation", 3) || starts(k, "iteration", 4)) return t.gen;
    if (starts(k, "maxeval", 4) || starts(k, "MaxFunEvals", 8) || starts(k, "stopMaxFunEvals", 12)) {
        return sp.stopMaxFunEvals;
    }
    if (starts(k, "maxgen", 4) || starts(k, "MaxIter", 7) || starts(k, "stopMaxIter", 11)) {
        return std::ceil(sp.stopMaxIter);
    }
    if (starts(k, "maxaxislength", 5)) return t.sigma * std::sqrt(t.max_ew);
    if (starts(k, "minaxislength", 5)) return t.sigma * std::sqrt(t.min_ew);
    if (starts(k, "maxstddev", 4)) return t.sigma * std::sqrt(t.max_diag_c);
    if (starts(k, "minstddev", 4)) return t.sigma * std::sqrt(t.min_diag_c);
    // A capital N matches any key that begins with it, but the small n must be the whole key.
    if (starts(k, "N", 1) || k == "n" || starts(k, "dimension", 3)) return sp.N;
    if (starts(k, "lambda", 3) || starts(k, "samplesize", 8) || starts(k, "popsize", 7)) return sp.lambda;
    if (starts(k, "sigma", 3)) return t.sigma;
    // FatalError does not return, so no value is needed after it.
    FatalError("cmaes_Get(cmaes_t, char const * s): No match found for s='" + s + "'");
}

// The result points into the engine state and changes along with it. "diag(C)" and "stddev" are
// both computed into t.out, so a call for one overwrites what an earlier pointer to the other
// shows. Use a copy to keep the values.
const std::vector<double>* cmaes_PointerByKey(cmaes_t& t, const std::string& s) {
    const std::string_view k = s;
    const int n = t.sp.N;
    if (starts(k, "diag(C)", 7)) {
        for (int i = 0; i < n; ++i) t.out[u(i)] = cov_at(t, i, i);
        return &t.out;
    }
    if (starts(k, "diag(D)", 7)) return &t.D;
    if (starts(k, "stddev", 3)) {
        for (int i = 0; i < n; ++i) t.out[u(i)] = t.sigma * std::sqrt(cov_at(t, i, i));
        return &t.out;
    }
    // The longer names must be tested first: "xbestever" also begins with "xbest", and both begin
    // with "x", which stands for the mean.
    if (starts(k, "xbestever", 7)) return &t.xbestever;
    if (starts(k, "xbest", 5)) return &t.population[u(t.index[0])];
    if (starts(k, "x", 1)) return &t.xmean;
    return nullptr;
}

std::vector<double> cmaes_CopyByKey(cmaes_t& t, const std::string& key, std::vector<double>* target) {
    const std::vector<double>* v = cmaes_PointerByKey(t, key);
    if (v == nullptr) FatalError("cmaes_CopyByKey(): No match found for key '" + key + "'");
    // Exactly N values are copied. This drops the function value and evaluation count that
    // xbestever carries after its coordinates.
    std::vector<double> copy(v->begin(), v->begin() + t.sp.N);
    if (target != nullptr) *target = copy;
    return copy;
}

std::vector<double> cmaes_NewCopyByKey(cmaes_t& t, const std::string& key) { return cmaes_CopyByKey(t, key, nullptr); }

}  // namespace toolbox
