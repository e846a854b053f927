// The flow laws of one overland face, shared by the explicit and the
// alternating-direction routers: the Manning law, the wetland blend of
// surface and substrate flow, and the dike test.
#pragma once

#include <cmath>

#include "model/core/wetland_rec.h"
#include "model/process/fixed_powers.h"
#include "common/kernel_isa.h"

namespace zorva {
inline namespace ZORVA_KERNEL_INLINES {

inline constexpr double five_thirds = 5.0 / 3.0;

// d^(5/3) for d > 0.
inline double pow_five_thirds(double d) { return d * cube_root(d * d); }

// Manning flow per unit width: sign(s)·sqrt|s|/n·d^(5/3), 0 unless d > 0.
inline double manning_unit(double s, double n, double d) {
    if (!(d > 0.0)) return 0.0;
    return std::copysign(std::sqrt(std::fabs(s)), s) / n * pow_five_thirds(d);
}

// The five wetland values the routers use.
struct wetland_params {
    double thickness;     // substrate thickness L, m
    double layer_k;       // substrate conductivity Kl, m/s
    double transition;    // transition depth D, m
    double surface_k;     // surface conductivity Kv, m/s
    double surface_n;     // surface roughness nw
};

inline wetland_params wetland_of(const wetland_rec& w) {
    return {w.values[1], w.values[2], w.values[3], w.values[4], w.values[6]};
}

// Surface flow of a wetland over water depth e above its substrate: the
// Manning law with nw (e raised to `exponent`) above the transition depth,
// below it blended with the flow through the vegetation.
inline double wetland_surface(double s, double e, const wetland_params& w, double exponent) {
    const double m = std::copysign(std::sqrt(std::fabs(s)), s) / w.surface_n * std::pow(e, exponent);
    if (e >= w.transition) return m;
    const double part = e / w.transition;
    return part * m + (1.0 - part) * s * e * w.surface_k;
}

// Slope floored away from zero, as every explicit face uses it.
inline double floored(double s) { return std::fabs(s) < 1e-20 ? 1e-20 : s; }

// A face closed by the cell's dike code: `bit` 2 for the column face, 4 for the row face.
inline bool dike_closed(const int* dike, int i, int bit) { return dike != nullptr && (dike[i] & bit) != 0; }

}  // namespace ZORVA_KERNEL_INLINES
}  // namespace zorva
