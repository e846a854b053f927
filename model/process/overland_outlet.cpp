// The outlet drain and the clean-up of negative depths that both overland
// routers end their call with.
#include <algorithm>
#include <cmath>

#include "model/process/overland_kernels.h"

namespace zorva {

double outlet_discharge(double h, double slope, double n, double exponent, double dx) {
    if (!(h > 0.0)) return 0.0;
    return std::sqrt(slope) * std::pow(h, exponent) / n * dx;
}

double drain_outlet(double& depth, double slope, double n, double exponent, double dx, double dt) {
    const double f = dt / (dx * dx);
    const double q = outlet_discharge(depth, slope, n, exponent, dx);
    if (q * f <= depth) {
        depth -= q * f;
        return q;
    }
    // The cell holds less than the law would take: it is emptied and only its water leaves.
    const double held = std::max(depth, 0.0);
    depth -= held;
    return held / f;
}

double clear_negative_depths(const ov_grid& g, const ov_lakes& lakes, double* depth) {
    double added = 0.0;
    for (int i = 1; i <= g.ncells; ++i) {
        if (depth[i] < 0.0 && lakes.lake_of(i) == 0) {
            added -= depth[i];
            depth[i] = 0.0;
        }
    }
    return added * g.dx * g.dx;
}

}  // namespace zorva
