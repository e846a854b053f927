// The surrogate system's LU decomposition; see rbf_lu.h. Compiled once for
// each instruction set of common/kernel_isa.h (the files rbf_lu_v3.cpp and
// _v4.cpp compile it again): plain loops only, no inline helpers of shared
// headers, so that nothing but this set's own kernel is defined.
#include "toolbox/search/rbf_lu.h"

#include <cmath>

namespace toolbox::ZORVA_KERNEL_ISA {

void rbf_lu_decompose(double* const* rows, int m, double* scale, int* pivot) {
    for (int i = 0; i < m; ++i) {
        const double* row = rows[i];
        double largest = 0.0;
        for (int j = 0; j < m; ++j) {
            const double a = std::fabs(row[j]);
            largest = largest < a ? a : largest;
        }
        scale[i] = largest > 0.0 ? 1.0 / largest : 0.0;
    }
    for (int k = 0; k < m; ++k) {
        double best = 0.0;
        int p = k;
        for (int i = k; i < m; ++i) {
            const double merit = scale[i] * std::fabs(rows[i][k]);
            if (merit >= best) {
                best = merit;
                p = i;
            }
        }
        if (p != k) {
            double* a = rows[k];
            double* b = rows[p];
            for (int j = 0; j < m; ++j) {
                const double t = a[j];
                a[j] = b[j];
                b[j] = t;
            }
            scale[p] = scale[k];
        }
        pivot[k] = p + 1;
        if (rows[k][k] == 0.0) rows[k][k] = 1.0e-20;
        const double inverse = 1.0 / rows[k][k];
        const double* pivot_row = rows[k];
        for (int i = k + 1; i < m; ++i) {
            double* row = rows[i];
            const double l = row[k] * inverse;
            row[k] = l;
            if (l == 0.0) continue;
            for (int j = k + 1; j < m; ++j) row[j] -= l * pivot_row[j];
        }
    }
}

}  // namespace toolbox::ZORVA_KERNEL_ISA
