// Initial soil moisture from one uniform value, kept inside each cell's
// residual content and porosity. For the soil reader.
#pragma once

namespace zorva {

// The limits of the uniform initial moisture: by cell when the residual
// content is given by cell, else by the cell's soil type (1-based arrays).
struct moisture_limits {
    const double* porosity = nullptr;           // by cell
    const double* residual_sat = nullptr;       // by cell
    int residual_sat_given = 0;                 // 1: the by-cell arrays apply
    const double* porosity_by_type = nullptr;   // by soil type
    const double* residual_sat_by_type = nullptr;
    const int* cell_soil_type = nullptr;
};

// Fills moisture[1..n] with `value`, raised to residual + 0.01 where it lies
// below the residual content and then lowered to porosity - 0.01 where it
// lies above the porosity. A porosity that is not above 0 (not given) sets
// no upper limit.
void uniform_initial_moisture(int n, double* moisture, const moisture_limits& limits, double value);

}  // namespace zorva
