// Weir and culvert discharges of the structure links, with the barrel
// geometry, the circular critical depth and the root search they use.
// Called by chan_flows.
#include "model/process/channel_structures.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/print_format.h"
#include "model/core/error_record.h"

namespace zorva {

namespace {

// The constants the structure formulas have always used (stored projects were
// calibrated with them): 2g, g, and three roundings of pi.
constexpr double two_g = 19.62;
constexpr double gravity = 9.81;
constexpr double weir_linear_factor = 1962.0;  // below 1 cm of head difference, Q ~ delta sqrt(1962)
constexpr double pi_start = 3.14;              // area output before a culvert formula writes it
constexpr double pi_long_barrel = 3.14159;     // full area of a long mild barrel
constexpr double pi_barrel = 3.1415926;        // barrel geometry and the submerged outlet
constexpr double submerged_friction = 29.0;    // friction term of the submerged outlet
constexpr double arch_area_factor = 0.788;
constexpr double long_barrel_diameters = 40.0;
constexpr double mild_slope = 0.01;
constexpr double full_head_ratio = 1.5;
constexpr double short_barrel_length = 15.0;  // m; shorter barrels have no friction term
constexpr double least_barrel_length = 0.0001;
constexpr double least_inlet_head = 0.01;
constexpr double root_step_tolerance = 0.0001;
constexpr double root_lower_end = 0.0001;
constexpr double machine_precision = 6e-08;
constexpr int root_iterations = 100;
constexpr int critical_iterations = 1000;
constexpr double critical_start = 0.001;
constexpr double critical_step_tolerance = 1e-08;

int barrel_shape(int type) { return type - 2; }  // circular 1, arch 2, box 3

double full_area(int k, double d, double b) {
    if (k == 1) return d * pi_barrel * d * 0.25;
    if (k == 2) return b * arch_area_factor * d;
    return b * d;
}

// Discharge of a long mild barrel with water at depth y over a head `head`.
double mild_barrel_flow(int k, double d, double b, double n, double length, double y, double head) {
    const barrel_section g = culv_section_geom(k, d, y, b);
    // A dry barrel or no head gives 0, which also keeps a zero perimeter out of the division.
    // Without friction the result below is area * sqrt(two_g * head): 0.5 m2 under 0.2 m gives
    // 0.99 m3/s.
    if (g.area <= 0.0 || g.perimeter <= 0.0 || head <= 0.0) return 0.0;
    const double friction = n * n * length * length / std::pow(g.area / g.perimeter, 4.0 / 3.0);
    return g.area * std::sqrt(head / (friction + 1.0 / two_g));
}

double full_barrel_flow(double d, double n, double length, double head) {
    if (head <= 0.0) return 0.0;
    const double af = d * pi_long_barrel * d * 0.25;
    const double friction = n * n * length * length / std::pow(0.25 * d, 4.0 / 3.0);
    return af * std::sqrt(head / (friction + 1.0 / two_g));
}

// Carried through zbrent's void pointer. `failed` is set and not cleared again, because
// culv_residual can return only a number and has no way to end the search.
struct residual_args {
    double d, cd, head;
    bool failed;
};

// Zero where q equals the discharge that its own critical depth lets in under the head. With yc
// above the head the square root is held at 0, which leaves q itself.
double culv_residual(double q, void* ctx) {
    auto* a = static_cast<residual_args*>(ctx);
    double yc = 0.0;
    if (!crit_calc(a->d, q, yc)) a->failed = true;
    const double area = culv_flow_area(a->d, yc);
    return q - a->cd * area * std::sqrt(two_g * std::max(a->head - yc, 0.0));
}

bool stop_critical(int element, int link) {
    rt::print("no convergence in culvert critical depth routine\n");
    rt::print("culvert element %d of structure link %d\n", element, link);
    rt::print("program terminated.\n");
    stop_run(error_already_printed);
    return false;
}

// Inlet control of a circular barrel under the head h.
bool circular_inlet(culvert_flow& r, double d, double cb, double h, int element, int link) {
    const double a0 = culv_flow_area(d, std::min(h, d));
    // First estimate of the flow and upper end of the search. Below the crown a third of h drives
    // it, the part left above a depth of 2h / 3; from the crown up it is 0.4 h. With h = 0.9 and d
    // = 1 that is 0.3.
    const double q0 = cb * a0 * std::sqrt(two_g) * std::sqrt(h >= d ? 0.4 * h : h / 3.0);
    double yc = 0.0;
    if (!crit_calc(d, q0, yc)) return stop_critical(element, link);
    r.area = culv_flow_area(d, yc);
    residual_args args{d, cb, h, false};
    r.q = zbrent(culv_residual, &args, root_lower_end, q0, root_step_tolerance);
    if (args.failed || !crit_calc(d, r.q, yc)) return stop_critical(element, link);
    r.depth = yc;
    return true;
}

// culv_flow swaps the two ends if need be, so in the functions below h1 is the higher level and zi
// the invert at its end. `slope` is positive when the barrel falls along the flow.
struct culvert_levels {
    double h1, h2, zi, zo, d, b, length, n, cd, cin, slope;
    int k;
};

// Flow of a long mild barrel; always settles the case.
void long_mild_barrel(culvert_flow& r, const culvert_levels& c, double hwr) {
    if (hwr < full_head_ratio) {
        if (c.h2 - c.zo < c.d && c.zo < c.h2) {
            r.code = 3;
            // Outlet water stands inside the barrel: the working depth is the mean of 0.7 of the
            // inlet depth and the outlet depth, so 1.0 m and 0.5 m give 0.6 m.
            const double y = ((c.h1 - c.zi) * 0.7 + (c.h2 - c.zo)) * 0.5;
            r.q = mild_barrel_flow(c.k, c.d, c.b, c.n, c.length, y, c.h1 - c.h2);
        }
        // Outlet dry to within 1e-06 m: half the inlet depth is used for the barrel. A level
        // inside that margin meets both tests, and this later one wins.
        if (c.h2 <= c.zo + 1e-06) {
            r.code = 2;
            r.q = mild_barrel_flow(c.k, c.d, c.b, c.n, c.length, (c.h1 - c.zi) * 0.5, c.h1 - c.h2);
        }
        return;
    }
    // The outlet level used is h2 or the barrel's mid-height, whichever is higher, so both
    // formulas give the same flow where they meet.
    if (c.h2 <= c.zo + c.d / 2.0) {
        r.code = 6;
        r.q = full_barrel_flow(c.d, c.n, c.length, c.h1 - (c.zo + c.d / 2.0));
    } else {
        r.code = 4;
        r.q = full_barrel_flow(c.d, c.n, c.length, c.h1 - c.h2);
    }
}

// Inlet control or a free outlet below a full barrel; false when the case is
// left to the full-barrel formulas.
bool partly_full(culvert_flow& r, const culvert_levels& c, double hwr, int element, int link) {
    double h = c.h1 - c.zi;
    // Outlet water below 0.7 of the inlet depth leaves the inlet in control. A mild barrel then
    // measures h from the outlet invert, and that h serves the rest of this branch.
    if (c.h2 < 0.7 * h + c.zo) {
        if (c.slope <= mild_slope) {
            r.code = 2;
            h = c.h1 - c.zo;
        } else {
            r.code = 1;
        }
        // Under 1 cm of head there is no flow; returning true keeps culv_flow from trying
        // full_barrel.
        if (h < least_inlet_head) {
            r.q = 0.0;
            r.code = 0;
            return true;
        }
        if (c.k == 1) {
            // The coefficient moves from cd at hwr = 0 to cin at hwr = 1.5: with cd = 0.6, cin =
            // 0.9 and hwr = 0.75 it is 0.3 + 0.45 = 0.75. A cin under 0.01 leaves cd alone.
            const double cb = c.cin >= 0.01 ? (1.0 - hwr / 1.5) * c.cd + hwr * c.cin / 1.5 : c.cd;
            r.failed = !circular_inlet(r, c.d, cb, h, element, link);
        } else if (c.k == 3) {
            const double yc = 2.0 * h / 3.0;
            r.depth = yc;
            r.area = c.b * yc;
            r.q = c.cin * c.b * yc * std::sqrt(two_g) * std::sqrt(h - yc);
        } else {
            r.q = 0.0;
        }
        return true;
    }
    if (c.h2 < c.d + c.zo) {
        r.code = 3;
        const barrel_section g = culv_section_geom(c.k, c.d, c.h2 - c.zo, c.b);
        r.q = c.cd * g.area * std::sqrt(two_g * (c.h1 - c.h2));
        return true;
    }
    return false;
}

// Submerged outlet, or a full barrel with a free outlet.
void full_barrel(culvert_flow& r, const culvert_levels& c, double hwr) {
    const double af = full_area(c.k, c.d, c.b);
    if (hwr >= 1.0 && c.h2 - c.zo >= c.d) {
        r.code = 4;
        double f = 1.0;
        if (c.length > short_barrel_length)
            f = 1.0 + submerged_friction * c.cd * c.cd * c.n * c.n * c.length / std::pow(c.d * 0.25, 4.0 / 3.0);
        r.q = af * c.cd * std::sqrt(2.0 * gravity * (c.h1 - c.h2) / f);
    } else if (hwr >= full_head_ratio && c.h2 < c.zo + c.d) {
        // Two limits apply while the outlet crown is clear: the head over the inlet invert (5) and
        // over the outlet crown (6); the smaller flow governs. With h1 = 3, zi = 1, zo = 0.5 and d
        // = 1 the heads are 2 and 1.5, so 6.
        const double q5 = af * c.cd * std::sqrt(two_g) * std::sqrt(std::max(c.h1 - c.zi, 0.0));
        const double q6 = af * c.cd * std::sqrt(two_g * std::max(c.h1 - c.zo - c.d, 0.0));
        r.code = q5 < q6 ? 5 : 6;
        r.q = q5 < q6 ? q5 : q6;
    } else {
        r.q = 0.0;
    }
}

}  // namespace

double weir_flow(const structure_element& e, double h1, double h2) {
    const double cd = h1 <= h2 ? e.disch_coeff_reverse : e.disch_coeff_forward;
    const double z = e.upinvert;
    if (h1 < z && h2 < z) return 0.0;
    const double high = std::max(h1, h2);
    const double low = std::min(h1, h2);
    const double head = high - z;
    const double tail = low - z;
    double q = 0.0;
    // Free flow while the lower side stands under two thirds of the head; tail may be negative. At
    // tail = 2/3 head, delta is head / 3 and the drowned formula gives the same flow, so there is
    // no jump.
    if (2.0 / 3.0 * head > tail) {
        q = cd * (2.0 / 3.0) * e.length * std::sqrt(two_g * head * head * head / 3.0);
    } else {
        const double delta = high - low;
        // The linear form avoids the infinite slope of the square root at 0 and meets it at 1 cm:
        // sqrt(19.62 * 0.01) and 0.01 * sqrt(1962) are both 0.443.
        q = delta >= 0.01 ? cd * e.length * tail * std::sqrt(two_g * delta)
                          : cd * e.length * tail * delta * std::sqrt(weir_linear_factor);
    }
    // Positive from the h1 side to the h2 side.
    return h2 < h1 ? q : -q;
}

barrel_section culv_section_geom(int k, double d, double y, double b) {
    barrel_section g;
    if (k == 1) {
        if (y < 0.0) return g;
        if (y >= d) return {pi_barrel * d * d * 0.25, pi_barrel * d, 0.0};
        const double r = d / 2.0;
        // Half the angle the water spans at the centre: at y = r it is pi / 2, giving half the
        // circle's area, half its perimeter and a top width of d.
        const double theta = std::acos((r - y) / r);
        return {r * r * theta - r * (r - y) * std::sin(theta), theta * d, d * std::sin(theta)};
    }
    if (k == 2) {
        if (y <= 0.0) return g;
        const double s = std::min(y / d, 1.0);
        const double s2 = s * s, s3 = s2 * s, s4 = s3 * s;
        g.area = (0.450552317 * s2 + 0.850625935 * s - 0.0265118802 - 0.48046422 * s3) * d * b;
        // The bracket times d is the hydraulic radius, so the area divided by it gives the
        // perimeter.
        g.perimeter =
            g.area / (d * (1.1666329 * s - 0.0382820242 - 1.32389992 * s2 + 1.04200851 * s3 - 0.526837711 * s4));
        g.top_width = (3.13077957 * s + 0.656758295 - 9.66782176 * s2 + 11.9256017 * s3 - 5.88560436 * s4) * b;
        return g;
    }
    if (y < 0.0) return {0.0, b, b};
    if (y >= d) return {d * b, 2.0 * d + 2.0 * b, 0.0};
    return {y * b, 2.0 * y + b, b};
}

double culv_flow_area(double d, double y) {
    const double r = d / 2.0;
    // The clamp yields no area for y below 0 and the full circle for y above d, where acos alone
    // would return NaN.
    const double theta = std::acos(std::clamp((r - y) / r, -1.0, 1.0));
    return r * r * theta - r * (r - y) * std::sin(theta);
}

// Newton search for the depth where A^1.5 / sqrt(T) = q / sqrt(g), in x = r - y measured down from
// the centre. It returns false, with yc untouched, if the section degenerates or the steps do not
// settle in time.
bool crit_calc(double d, double q, double& yc) {
    const double r = d / 2.0;
    if (q <= 0.0) {
        yc = 0.0;
        return true;
    }
    const double target = q / std::sqrt(gravity);
    double x = critical_start;  // x = r - y
    for (int step = 1; step <= critical_iterations; ++step) {
        const double s = std::sqrt(std::max(r * r - x * x, 0.0));
        const double area = r * r * std::acos(std::clamp(x / r, -1.0, 1.0)) - x * s;
        const double top = 2.0 * s;
        if (top <= 0.0 || area <= 0.0) return false;
        const double f = std::pow(area, 1.5) / std::sqrt(top) - target;
        // dA/dx = -T and dT/dx = -2x/s.
        const double df = -1.5 * std::sqrt(area * top) + std::pow(area, 1.5) * x / (s * std::pow(top, 1.5));
        const double next = x - f / df;
        const double dx = std::fabs(next - x);
        x = next;
        // A step out of the circle is put back just inside it, since at the rim the top width
        // would be 0 and end the search. dx was taken before this move.
        if (x < -r) x = critical_start - r;
        if (x > r) x = r - critical_start;
        if (dx <= critical_step_tolerance) {
            yc = r - x;
            return true;
        }
    }
    return false;
}

// Brent's method: b is the best estimate, a the one before it, c the end that keeps the root
// enclosed. Without a sign change between x1 and x2 it prints a message and returns 0, but does
// not stop the run.
double zbrent(root_function f, void* ctx, double x1, double x2, double tol) {
    double a = x1, b = x2;
    double fa = f(a, ctx), fb = f(b, ctx);
    if ((fa > 0.0 && fb > 0.0) || (fa < 0.0 && fb < 0.0)) {
        rt::print("Root must be bracketed in ZBRENT\n");
        return 0.0;
    }
    double c = b, fc = fb;
    double step = b - a, last_step = step;
    for (int iteration = 1; iteration <= root_iterations; ++iteration) {
        if ((fb > 0.0 && fc > 0.0) || (fb < 0.0 && fc < 0.0)) {
            c = a;  // keep the root between b and c
            fc = fa;
            step = last_step = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {  // b is the best estimate
            a = b, b = c, c = a;
            fa = fb, fb = fc, fc = fa;
        }
        const double tol1 = 2.0 * machine_precision * std::fabs(b) + 0.5 * tol;
        const double half = 0.5 * (c - b);
        if (std::fabs(half) <= tol1 || fb == 0.0) return b;
        if (std::fabs(last_step) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            // Secant (two points) or inverse quadratic interpolation (three).
            const double s = fb / fa;
            double p = 0.0, q = 0.0;
            if (a == c) {
                p = 2.0 * half * s;
                q = 1.0 - s;
            } else {
                const double qa = fa / fc, rb = fb / fc;
                p = s * (2.0 * half * qa * (qa - rb) - (b - a) * (rb - 1.0));
                q = (qa - 1.0) * (rb - 1.0) * (s - 1.0);
            }
            if (p > 0.0) q = -q;
            p = std::fabs(p);
            // The interpolated step is taken if it stays within about three quarters of the way to
            // c and under half of last_step; otherwise the bracket is halved.
            if (2.0 * p < std::min(3.0 * half * q - std::fabs(tol1 * q), std::fabs(last_step * q))) {
                last_step = step;
                step = p / q;
            } else {
                step = last_step = half;
            }
        } else {
            step = last_step = half;
        }
        a = b;
        fa = fb;
        // Moves by tol1 at least, so that a tiny step cannot stall the search.
        b += std::fabs(step) > tol1 ? step : std::copysign(tol1, half);
        fb = f(b, ctx);
    }
    rt::print("Maximum number of iterations exceeded in ZBRENT\n");
    return b;
}

double culvert_outlet_invert(const structure_element& e) {
    return e.downinvert >= least_barrel_length ? e.downinvert : e.upinvert - e.length * e.slope;
}

culvert_flow culv_flow(const structure_element& e, double h1, double h2, int element, int link) {
    culvert_levels c{h1, h2, e.upinvert, e.downinvert, e.width, e.height, e.length, e.rough_coeff,
                     h1 > h2 ? e.disch_coeff_forward : e.disch_coeff_reverse, e.culvert_coeff, e.slope,
                     barrel_shape(e.type)};
    culvert_flow r;
    r.depth = c.d;
    r.area = c.d * c.d * pi_start * 0.5;
    if (c.length < least_barrel_length) {
        rt::print("Problem in culv_flow (ex_flow_route).  The culvert barrel length\n");
        rt::print("in culvert number %d is 0.0.  This is not possible. Program terminated.\n", element);
        stop_run(error_already_printed);  // the caller's flows go on; the router stops after them
        return r;
    }
    // A given outlet invert sets the slope and overrides the element's own; without one the slope
    // sets the invert, by the rule of culvert_outlet_invert.
    if (c.zo >= least_barrel_length)
        c.slope = (c.zi - c.zo) / c.length;
    else
        c.zo = c.zi - c.length * c.slope;
    int dir = 1;
    // From here on h1 is not below h2; dir keeps the direction, so that q and code get their sign
    // at the end.
    if (!(c.h2 < c.h1)) {
        std::swap(c.h1, c.h2);
        std::swap(c.zi, c.zo);
        dir = -1;
    }
    if (c.h1 < c.zi || c.h1 < c.zo) return r;
    c.slope *= dir;
    // A steep barrel measures its headwater from the inlet invert, a mild one from the outlet
    // invert.
    const double zr = c.slope > mild_slope ? c.zi : c.zo;
    const double hwr = (c.h1 - zr) / c.d;
    bool settled = false;
    if (long_barrel_diameters * c.d < c.length && c.slope < mild_slope) {
        long_mild_barrel(r, c, hwr);
        // A code still at 0 means that no case fitted, as when water covers the outlet crown with
        // hwr below 1.5; full_barrel then decides.
        settled = r.code != 0;
    } else if (hwr < full_head_ratio) {
        settled = partly_full(r, c, hwr, element, link);
        if (r.failed) return r;
    }
    if (!settled) full_barrel(r, c, hwr);
    r.q *= dir;
    r.code *= dir;
    return r;
}

}  // namespace zorva
