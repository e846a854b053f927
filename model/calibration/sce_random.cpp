// Random numbers of the SCE-UA search, built on the shared uniform generator.
#include "model/calibration/sce_random.h"

#include <cmath>

#include "common/uniform_deviate.h"

namespace zorva {

namespace {

// The second deviate of the last polar pair, handed out by the next call.
bool g_have_spare = false;
double g_spare = 0.0;

}  // namespace

void sce_seed(int& state, int seed) {
    if (seed == 0) seed = sce_default_seed;
    state = seed > 0 ? -seed : seed;
    g_have_spare = false;
}

double sce_uniform(int& state) { return uniform_deviate(state); }

double sce_gaussian(int& state) {
    if (g_have_spare) {
        g_have_spare = false;
        return g_spare;
    }
    double v1 = 0.0;
    double v2 = 0.0;
    double r = 0.0;
    do {
        v1 = 2.0 * sce_uniform(state) - 1.0;
        v2 = 2.0 * sce_uniform(state) - 1.0;
        r = v1 * v1 + v2 * v2;
    } while (r >= 1.0 || r == 0.0);
    const double factor = std::sqrt(-2.0 * std::log(r) / r);
    g_spare = v2 * factor;
    g_have_spare = true;
    return v1 * factor;
}

}  // namespace zorva
