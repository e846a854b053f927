// Pipe section geometry and the Newton iterations for critical and normal depth.
#include "model/process/superlink_geometry.h"

#include <algorithm>
#include <cmath>

#include "common/print_format.h"

namespace zorva {

namespace {

constexpr double pi = 3.1415926;
constexpr double gravity = 9.81;
constexpr double depth_tolerance = 1e-8;

// theta is half the angle the water surface subtends at the centre, so the wetted perimeter is 2 r
// theta = theta * D. With D = 2 and d = 1, theta is pi/2, the area pi/2, the perimeter pi and the
// top width 2.
pipe_section circular(double D, double d) {
    if (d < 0.0) return {};
    // A full pipe has no free surface, so its top width is 0; code that divides by the top width
    // must keep d below D.
    if (d >= D) return {pi * D * D / 4.0, pi * D, 0.0};
    const double r = D / 2.0;
    const double theta = std::acos((r - d) / r);
    return {r * r * theta - r * (r - d) * std::sin(theta), theta * D, D * std::sin(theta)};
}

// Polynomials in the relative depth d/D, held at 1 above the crown. per_fit is the hydraulic
// radius divided by D, which is why the perimeter comes out as area / (D * per_fit).
pipe_section arch(double D, double d, double W) {
    if (d <= 0.0) return {};
    const double s = std::min(d / D, 1.0);
    const double s2 = s * s, s3 = s2 * s, s4 = s3 * s;
    const double area = (0.450552317 * s2 + 0.850625935 * s - 0.0265118802 - 0.48046422 * s3) * D * W;
    const double per_fit = 1.1666329 * s - 0.0382820242 - 1.32389992 * s2 + 1.04200851 * s3 - 0.526837711 * s4;
    const double top = (3.13077957 * s + 0.656758295 - 9.66782176 * s2 + 11.9256017 * s3 - 5.88560436 * s4) * W;
    return {area, area / (D * per_fit), top};
}

pipe_section box(double D, double d, double W) {
    if (d < 0.0) return {0.0, W, W};
    // Once full, the roof is wetted too, adding a second W to the perimeter.
    if (d >= D) return {D * W, 2.0 * D + 2.0 * W, 0.0};
    return {d * W, 2.0 * d + W, W};
}

int arch_unsupported(const char* routine) {
    rt::print("arch culverts not yet supported in subroutine %s() \n", routine);
    rt::print("program terminated\n");
    return -1;
}

// Newton step of Manning's conveyance k A^(5/3) P^(-2/3) = Q, given the
// section and the derivatives of area and perimeter with depth.
double manning_step(double k, double Q, const pipe_section& g, double dA, double dP) {
    const double f = k * std::pow(g.area, 5.0 / 3.0) * std::pow(g.perimeter, -2.0 / 3.0) - Q;
    const double df = k * (5.0 / 3.0 * std::pow(g.area / g.perimeter, 2.0 / 3.0) * dA -
                           2.0 / 3.0 * std::pow(g.area / g.perimeter, 5.0 / 3.0) * dP);
    return df != 0.0 ? f / df : 0.0;
}

// Newton iteration on A sqrt(A/T) = Q / sqrt(g), the critical-flow condition with T the top width.
int circular_critical(double D, double Q, double& depth) {
    const double target = Q / std::sqrt(gravity);
    double y = D / 2.0 - 0.001;
    for (int it = 0; it < 10000; ++it) {
        const pipe_section g = circular(D, y);
        const double sin_t = g.top_width / D;
        const double cos_t = (D / 2.0 - y) / (D / 2.0);
        // Rate of change of the top width with depth: T = D sin(theta) and d(theta)/dy = 2 / (D
        // sin(theta)).
        const double dB = sin_t > 0.0 ? 2.0 * cos_t / sin_t : 0.0;
        const double f = g.area * std::sqrt(g.area / g.top_width) - target;
        const double df = 1.5 * std::sqrt(g.area * g.top_width) - 0.5 * std::pow(g.area / g.top_width, 1.5) * dB;
        double next = df != 0.0 ? y - f / df : y;
        // Staying below D keeps the top width above zero for the divisions of the next pass. A
        // flow too large for the pipe settles here: two passes in a row at D - 0.001 count as
        // converged.
        if (next >= D) next = D - 0.001;
        if (next < 0.0) next = 0.001;
        const bool done = std::fabs(next - y) <= depth_tolerance;
        y = next;
        if (done) {
            depth = y;
            return 0;
        }
    }
    rt::print("no convergence in culvert critical depth routine\n");
    rt::print("program terminated.\n");
    return -1;
}

int circular_normal(double D, double k, double Q, double& depth) {
    double y = D / 4.0;
    for (int it = 0; it < 1000; ++it) {
        const pipe_section g = circular(D, y);
        const double sin_t = g.top_width / D;
        // Area grows with depth by the top width, the perimeter by 2 / sin(theta).
        const double step = manning_step(k, Q, g, g.top_width, sin_t > 0.0 ? 2.0 / sin_t : 0.0);
        double next = y - step;
        // A step to the crown or beyond ends the search with a full pipe, reported as success.
        if (next >= D) {
            depth = D;
            return 0;
        }
        // Halving keeps the depth positive, so the fractional powers stay defined.
        if (next <= 0.0) next = y / 2.0;
        const bool done = std::fabs(next - y) <= depth_tolerance;
        y = next;
        if (done) {
            depth = y;
            return 0;
        }
    }
    rt::print("no convergence in culvert normal depth routine\n");
    rt::print("program terminated.\n");
    return -1;
}

int box_normal(double D, double W, double k, double Q, double& depth) {
    double y = D / 2.0;
    for (int it = 0; it <= 251; ++it) {
        // The huge height keeps box() out of its full branch: the walls count as open-topped, and
        // the depth found may exceed D, which only sets the starting guess.
        const double step = manning_step(k, Q, box(1e300, y, W), W, 2.0);
        double next = y - step;
        if (next <= 0.0) next = y / 2.0;
        if (std::fabs(next - y) <= depth_tolerance) {
            depth = y;
            return 0;
        }
        y = next;
    }
    rt::print("WARNING NO CONVERGENCE IN NORMCALC!!!\n");
    rt::print("AFTER 250 ITERATIONS.  PROGRAM WILL\n");
    rt::print("FAIL.  CHECK OUTLET SLOPE.  MUST BE\n");
    rt::print("POSITIVE AND SUBCRITICAL.\n");
    return -1;
}

}  // namespace

// Any other type hands back prev unchanged.
pipe_section superlink_section_geom(int type, double D, double d, double W, pipe_section prev) {
    switch (type) {
        case 1: return circular(D, d);
        case 2: return arch(D, d, W);
        case 3: return box(D, d, W);
        default: return prev;
    }
}

int superlink_crit_calc(int type, double D, double W, double Q, double& depth) {
    if (type == 2) return arch_unsupported("superlink_crit_calc");
    // Other types report success and leave depth as the caller set it.
    if (type != 1 && type != 3) return 0;
    if (Q <= 0.0) {
        depth = 0.0;
        return 0;
    }
    if (type == 3) {
        // A rectangular section has a closed form: Q = 2 and W = 1 give cbrt(4 / 9.81), about
        // 0.74. The result is not limited to D.
        depth = std::cbrt((Q / W) * (Q / W) / gravity);
        return 0;
    }
    return circular_critical(D, Q, depth);
}

int superlink_norm_calc(int type, double D, double W, double n, double Q, double S, double& depth) {
    if (type == 2) return arch_unsupported("superlink_norm_calc");
    if (type != 1 && type != 3) return 0;
    if (Q <= 0.0) {
        depth = 0.0;
        return 0;
    }
    // Without a downward slope Manning's equation has no normal depth, so the pipe is taken as
    // full. The test for no flow comes first, so a dry flat pipe gets 0, not D.
    if (S <= 0.0) {
        depth = D;
        return 0;
    }
    const double k = std::sqrt(S) / n;
    return type == 1 ? circular_normal(D, k, Q, depth) : box_normal(D, W, k, Q, depth);
}

}  // namespace zorva
