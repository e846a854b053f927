// Line relaxation of the groundwater head system: each grid row (or column)
// is one tridiagonal system solved exactly with its neighbours' heads held,
// then over-relaxed. Called by gw_solve once per Picard pass.
#include <cmath>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/process/groundwater_fields.h"
#include "model/process/tridiag.h"

namespace zorva {

namespace {

// Gathers the cells of one line into the line arrays; returns their count.
// `along_row` walks columns of row `line`, else rows of column `line`.
int gather_line(const gw_line_system& q, const double* h, int line, bool along_row) {
    const int last = along_row ? q.cols : q.rows;
    int m = 0;
    for (int p = 1; p <= last; ++p) {
        const int k = along_row ? q.cell_number[line][p] : q.cell_number[p][line];
        if (k == 0) continue;
        ++m;
        q.line_diag[m] = q.diag[k];
        q.line_prev[k] = h[k];
        if (along_row) {
            q.line_sub[m] = q.c_left[k];
            q.line_super[m] = q.c_right[k];
            q.line_rhs[m] = q.rhs[k] - h[q.up[k]] * q.c_up[k] - h[q.down[k]] * q.c_down[k];
        } else {
            q.line_sub[m] = q.c_up[k];
            q.line_super[m] = q.c_down[k];
            q.line_rhs[m] = q.rhs[k] - h[q.left[k]] * q.c_left[k] - h[q.right[k]] * q.c_right[k];
        }
    }
    return m;
}

// Moves the line's heads toward the solution; returns the largest unrelaxed change.
double relax_line(const gw_line_system& q, double* h, int line, bool along_row, double largest) {
    const int last = along_row ? q.cols : q.rows;
    int m = 0;
    for (int p = 1; p <= last; ++p) {
        const int k = along_row ? q.cell_number[line][p] : q.cell_number[p][line];
        if (k == 0) continue;
        const double x = q.line_rhs[++m];
        const double change = std::fabs(x - q.line_prev[k]);
        if (!(change <= largest)) largest = change;  // a NaN change is kept
        h[k] = q.line_prev[k] + q.relax * (x - q.line_prev[k]);
    }
    return largest;
}

double relax_pass(const gw_line_system& q, double* h) {
    const bool along_row = q.lsor_dir == 1;
    const int lines = along_row ? q.rows : q.cols;
    const bool forward = q.sweep_order == 1;
    double largest = 1e-20;
    for (int n = 1; n <= lines; ++n) {
        const int line = forward ? n : lines + 1 - n;
        const int m = gather_line(q, h, line, along_row);
        if (m == 0) continue;
        tridiag_solve(m, q.line_diag, q.line_super, q.line_sub, q.line_rhs);
        largest = relax_line(q, h, line, along_row, largest);
    }
    return largest;
}

}  // namespace

bool gw_line_sor(const gw_line_system& sys, double* head) {
    for (int pass = 1;; ++pass) {
        const double largest = relax_pass(sys, head);
        if (largest < sys.tolerance) return true;
        if (std::isfinite(largest) && pass < gw_line_pass_limit) continue;
        rt::print("Error: the groundwater line relaxation stopped after %d passes without converging; the largest "
                  "head change of the last pass was %g m (relaxation coefficient %g).\n",
                  pass, largest, sys.relax);
        stop_run(error_already_printed);
        return false;
    }
}

}  // namespace zorva
