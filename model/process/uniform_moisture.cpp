// Initial soil moisture from one uniform value within each cell's limits.
#include "model/process/uniform_moisture.h"

namespace zorva {

// Works cell by cell, taking limits by cell only when the flag is exactly 1, else through the soil
// type.
void uniform_initial_moisture(int n, double* moisture, const moisture_limits& limits, double value) {
    const moisture_limits& m = limits;
    for (int i = 1; i <= n; ++i) {
        double lower = 0.0, upper = 0.0;
        if (m.residual_sat_given == 1) {
            lower = m.residual_sat[i];
            upper = m.porosity[i];
        } else {
            const int type = m.cell_soil_type[i];
            lower = m.residual_sat_by_type[type];
            upper = m.porosity_by_type[type];
        }
        double w = value;
        // With limits 0.05 and 0.45, a value of 0.02 becomes 0.06 and 0.5 becomes 0.44; one equal
        // to a limit stays.
        if (w < lower) w = lower + 0.01;
        if (upper > 0.0 && upper < w) w = upper - 0.01;
        moisture[i] = w;
    }
}

}  // namespace zorva
