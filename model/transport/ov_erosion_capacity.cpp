// Transport capacity of an overland face by the six capacity methods (see
// ov_erosion_kernels.h); the erosion pass and the outlet computation call it.
#include <cmath>

#include "model/core/method_codes.h"
#include "model/transport/ov_erosion_kernels.h"

namespace zorva::erosion_kernels {

// The pointers are borrowed from the view, and source_fractions starts at the cell's class 0, so a
// reader must step by k * pool_stride to reach class k.
capacity_inputs capacity_inputs_of(const erosion_view& v, int cell) {
    capacity_inputs c;
    c.method = v.capacity_method;
    c.nclasses = v.nclasses;
    c.source_fractions = v.fractions(cell, 0);
    c.class_diameter = v.class_diameter;
    c.specific_gravity = v.specific_gravity;
    c.dt = v.dt;
    c.dx = v.dx;
    c.a = v.tc_coef[cell];
    c.b = v.tc_exp[cell];
    c.crit = v.crit_stream_power[cell];
    c.factor = v.tc_factor[cell];
    return c;
}

namespace {

// Method 1: the sum over the classes of the source cell's soil, m3/s.
double class_sum_rate(const capacity_inputs& c, double h, double sf, double velocity) {
    const double shear_term = std::pow(h * std::fabs(sf), 1.5);
    double f = 0.0;
    for (int k = 1; k <= c.nclasses; ++k) {
        const double p = c.source_fractions[k * pool_stride + soil_fraction];
        const double g1 = c.specific_gravity[k] - 1.0;
        // Diameters arrive in mm and the formula needs metres: 0.25 mm becomes 0.00025.
        const double d = c.class_diameter[k] / 1000.0;
        f += 0.05 * p * c.dx * velocity * velocity * shear_term / (g1 * g1 * d * std::sqrt(9.81));
    }
    return f;
}

}  // namespace

// Flow direction does not enter the result: q and sf count only by magnitude or squared.
double sed_transport_capacity(const capacity_inputs& c, double sf, double h, double q) {
    // Tested before the division by h, so a dry cell without flow gives 0 and not NaN.
    if (std::fabs(q) < 1e-6) return 0.0;
    const double velocity = q / h;
    const double stream_power = std::fabs(velocity * sf);  // unit stream power, m/s
    if (c.crit > stream_power) return 0.0;
    // Leaves before the excess and factor scaling, so only the critical threshold above limits
    // this method.
    if (c.method == capacity_code::size_classes) return class_sum_rate(c, h, sf, velocity) * c.dt;
    // Share of the stream power above the critical value: 0.008 against a critical 0.002 gives
    // 0.75.
    const double excess = (stream_power - c.crit) / stream_power;
    const double shear = water_unit_weight * h * std::fabs(sf);
    const double power = shear * std::fabs(velocity);
    double f = 0.0;
    switch (c.method) {
        case capacity_code::kilinc_richardson:
            // The coefficients are fixed here, so a and b go unused.
            f = 25500.0 * 1000.0 * std::pow(std::fabs(sf), 1.6667) * std::pow(std::fabs(q), 2.035);
            break;
        case capacity_code::stream_power: f = c.a * std::pow(power, c.b); break;
        // Equals power^(1.5 b): power 4 with b = 2 gives 8^2 = 64.
        case capacity_code::stream_power_1_5: f = c.a * std::pow(std::pow(power, 1.5), c.b); break;
        case capacity_code::unit_stream_power: f = c.a * std::pow(stream_power, c.b); break;
        case capacity_code::shear_stress: f = c.a * std::pow(shear, c.b); break;
        default: return 0.0;  // refused at set-up
    }
    // Turns a mass rate per metre of width into the volume of the whole face over the step.
    return f * c.factor * excess * c.dt * c.dx / sediment_density;
}

}  // namespace zorva::erosion_kernels
