// The default rules of the CMA-ES settings and the recombination weights; see
// cmaes_settings.h.
#include "toolbox/search/cmaes_settings.h"

#include <algorithm>
#include <cmath>

#include "toolbox/search/cmaes_log.h"
#include "toolbox/search/cmaes_random.h"

namespace toolbox {

// Builds mu recombination weights that sum to 1 and never increase from the first to the last. For
// mu = 5 the default branch gives ln 6 - ln(i + 1), that is 1.79, 1.10, 0.69, 0.41 and 0.18 before
// scaling. mu must lie between 1 and lambda.
void readpara_SetWeights(readpara_t& sp, const std::string& weigkey) {
    if (sp.mu <= 0 || sp.lambda < sp.mu) FatalError("readpara_SetWeights(): invalid setting of mu or lambda");
    sp.weights.assign(static_cast<std::size_t>(sp.mu), 0.0);
    for (int i = 0; i < sp.mu; ++i) {
        double w = 0.0;
        if (weigkey == "lin") {
            w = sp.mu - i;
        } else if (weigkey.compare(0, 3, "equ") == 0) {
            w = 1.0;
        } else {
            w = std::log(sp.mu + 1.0) - std::log(i + 1.0);
        }
        sp.weights[static_cast<std::size_t>(i)] = w;
    }
    // Equal weights over the whole population would favour no candidate, so mu == lambda is
    // accepted only when the weights differ.
    if (sp.mu == sp.lambda && sp.weights.back() == sp.weights.front()) {
        FatalError("readpara_SetWeights(): invalid setting of mu or lambda");
    }
    double sum = 0.0;
    double squares = 0.0;
    for (double w : sp.weights) {
        sum += w;
        squares += w * w;
    }
    // The ratio does not depend on the scale of the weights, so it can be taken before they are
    // normalised. Equal weights give mueff = mu; the five logarithmic weights above give about
    // 3.41.
    sp.mueff = sum * sum / squares;
    for (double& w : sp.weights) w /= sum;
}

// The order matters: the weights yield mueff, which enters cs, mucov and ccov, and damps then
// needs the final cs and both evaluation limits.
void readpara_FillDefaults(readpara_t& sp) {
    const double N = sp.N;
    if (sp.seed == 0) sp.seed = ClockSeed();
    if (sp.stopFitnessGiven == -1) sp.stopFitnessGiven = 0;
    if (sp.lambda < 2) sp.lambda = 4 + static_cast<int>(3.0 * std::log(N));
    if (sp.mu == -1) {
        sp.mu = sp.lambda / 2;
        readpara_SetWeights(sp, sp.weigkey);
    } else if (sp.weights.empty()) {
        readpara_SetWeights(sp, sp.weigkey);
    }
    const double cs_default = (sp.mueff + 2.0) / (N + sp.mueff + 3.0);
    // On entry a positive cs is a factor on the default. With N = 10 and mueff = 3.41 the default
    // is 0.33, so a factor of 2 gives 0.66, while a factor of 4 gives 1.32 and falls back to 0.33.
    if (sp.cs > 0.0) sp.cs *= cs_default;
    if (sp.cs <= 0.0 || sp.cs >= 1.0) sp.cs = cs_default;
    if (sp.ccumcov <= 0.0 || sp.ccumcov > 1.0) sp.ccumcov = 4.0 / (N + 4.0);
    if (sp.mucov < 1.0) sp.mucov = sp.mueff;
    const double t1 = 2.0 / ((N + 1.4142) * (N + 1.4142));
    const double t2 = std::min(1.0, (2.0 * sp.mueff - 1.0) / ((N + 2.0) * (N + 2.0) + sp.mueff));
    const double c = t1 / sp.mucov + (1.0 - 1.0 / sp.mucov) * t2;
    if (sp.ccov >= 0.0) sp.ccov *= c;
    if (sp.ccov < 0.0 || sp.ccov > 1.0) sp.ccov = c;
    if (sp.stopMaxFunEvals == -1.0) {
        sp.stopMaxFunEvals = 900.0 * (N + 3.0) * (N + 3.0) * sp.facMaxFunEvals;
    } else {
        sp.stopMaxFunEvals *= sp.facMaxFunEvals;
    }
    if (sp.stopMaxIter == -1.0) sp.stopMaxIter = std::ceil(sp.stopMaxFunEvals / sp.lambda);
    if (sp.damps < 0.0) sp.damps = 1.0;
    const double mueff_term = 1.0 + 2.0 * std::max(0.0, std::sqrt((sp.mueff - 1.0) / (N + 1.0)) - 1.0);
    // The number of generations the limits allow. The damping shrinks when this is short compared
    // with N, but its factor never drops below 0.3.
    const double horizon = std::min(sp.stopMaxIter, sp.stopMaxFunEvals / sp.lambda);
    sp.damps = sp.damps * mueff_term * std::max(0.3, 1.0 - N / (1e-6 + horizon)) + sp.cs;
    if (sp.updatecov < 1.0) sp.updatecov = 1.0 / sp.ccov / N / 10.0;
    sp.updatecov *= sp.facUpdatecov;
    if (sp.maxTimeFractionForEigendecompostion < 0.0) sp.maxTimeFractionForEigendecompostion = 0.2;
}

}  // namespace toolbox
