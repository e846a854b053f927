// The empty sediment record and the viscosity of water (see
// sediment_setup_records.h).
#include "model/transport/sediment_setup_records.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "model/core/sediment_set.h"

namespace zorva {

sediment_set& init_sediment_set(sediment_set& record) {
    record = sediment_set{};
    return record;
}

double water_kin_viscosity(double temp_c) {
    // Coefficients of T^0 .. T^9, T in degrees Celsius, result in m2/s.
    static constexpr std::array<double, 10> coef = {
        1.79767207e-06, -7.56150236e-08, 5.00205268e-09, -3.24536727e-10, 9.2908104e-12,
        7.77253077e-14, -8.75866982e-15, 6.33534259e-17, 2.96083196e-18,  -4.19615673e-20,
    };
    const double t = temp_c < 0.0 ? 0.0 : temp_c;
    double nu = coef[0];
    for (std::size_t k = 1; k < coef.size(); ++k) nu += coef[k] * std::pow(t, static_cast<double>(k));
    return nu;
}

}  // namespace zorva
