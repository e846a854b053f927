// Tridiagonal solver on 1-based arrays (groundwater lines, Richards columns).
#include "model/process/tridiag.h"

namespace zorva {

void tridiag_solve(int n, double* b, const double* c, const double* a, double* r) {
    if (n < 1) return;
    for (int i = 2; i <= n; ++i) {
        const double m = a[i] / b[i - 1];
        b[i] -= m * c[i - 1];
        r[i] -= m * r[i - 1];
    }
    r[n] /= b[n];
    for (int i = n - 1; i >= 1; --i) r[i] = (r[i] - c[i] * r[i + 1]) / b[i];
}

}  // namespace zorva
