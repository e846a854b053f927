// Line relaxation of the groundwater head system: each grid row (or column)
// is one tridiagonal system solved exactly with its neighbours' heads held
// (the elimination of tridiag_solve, fused with gathering the line), then
// over-relaxed. Called by gw_solve once per Picard pass.
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/process_memory.h"
#include "model/process/groundwater_fields.h"

namespace zorva {

namespace {

// Cell numbers of the current line, by position; grows with the longest line.
std::vector<int>& line_cells() { return kept<std::vector<int>>(kept_store::gw_line_cells); }

// Gathers the cells of one line and eliminates the lower diagonal as it goes
// (the tridiagonal elimination, keeping each row's reciprocal pivot in
// line_diag); returns the number of cells. `along_row` walks the columns of
// row `line`, else the rows of column `line`.
int gather_line(const gw_line_system& q, const double* h, int line, bool along_row) {
    const int last = along_row ? q.cols : q.rows;
    int* cells = line_cells().data();
    int m = 0;
    double c_prev = 0.0, r_prev = 0.0, inv_prev = 0.0;
    for (int p = 1; p <= last; ++p) {
        const int k = along_row ? q.cell_number[line][p] : q.cell_number[p][line];
        if (k == 0) continue;
        cells[++m] = k;
        q.line_prev[k] = h[k];
        double lower, upper, r;
        if (along_row) {
            lower = q.c_left[k];
            upper = q.c_right[k];
            r = q.rhs[k] - h[q.up[k]] * q.c_up[k] - h[q.down[k]] * q.c_down[k];
        } else {
            lower = q.c_up[k];
            upper = q.c_down[k];
            r = q.rhs[k] - h[q.left[k]] * q.c_left[k] - h[q.right[k]] * q.c_right[k];
        }
        double b = q.diag[k];
        if (m > 1) {
            const double f = lower * inv_prev;
            b -= f * c_prev;
            r -= f * r_prev;
        }
        inv_prev = 1.0 / b;
        q.line_diag[m] = inv_prev;
        q.line_super[m] = c_prev = upper;
        q.line_rhs[m] = r_prev = r;
    }
    return m;
}

// Back-substitutes the line and moves its heads toward the solution; returns
// the largest unrelaxed change so far.
double relax_line(const gw_line_system& q, double* h, int m, double largest) {
    const int* cells = line_cells().data();
    double x = 0.0;
    for (int i = m; i >= 1; --i) {
        x = (q.line_rhs[i] - (i < m ? q.line_super[i] * x : 0.0)) * q.line_diag[i];
        const int k = cells[i];
        const double old = q.line_prev[k];
        const double change = std::fabs(x - old);
        if (!(change <= largest)) largest = change;  // a NaN change is kept
        h[k] = old + q.relax * (x - old);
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
        if (m > 0) largest = relax_line(q, h, m, largest);
    }
    return largest;
}

}  // namespace

bool gw_line_sor(const gw_line_system& sys, double* head) {
    const auto longest = static_cast<std::size_t>(std::max(sys.rows, sys.cols)) + 1;
    if (line_cells().size() < longest) line_cells().resize(longest);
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
