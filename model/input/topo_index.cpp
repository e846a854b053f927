// Topographic index of the watershed cells for the Sacramento outflow
// weights: a multiple-direction upslope-area walk, sweeping the grid until
// every active cell has been computed. Called by read_sacramento_input.
#include <algorithm>
#include <cmath>

#include "common/print_format.h"
#include "model/core/allocators.h"
#include "model/core/error_record.h"
#include "model/input/sacramento_file.h"

namespace zorva {

namespace {

// Computes ln(upslope area / (contour length x slope)) for the active cells and stores it by cell
// number. make_grids copies the inputs into 1-based row and column grids; calc_topodex then sweeps
// them, and compute_cell handles a cell once ready finds no higher neighbour pending. compute_cell
// also hands the cell's area downhill, so working from high to low is what makes an area complete
// before it is used. The index grid doubles as the progress mark: a value below zero means
// pending.
constexpr int max_passes = 1000;
// The sweep and ready test only the sign, so the mark has to stay below zero.
constexpr double not_computed = -1.0;
// Neighbour k is (di[k], dj[k]); compute_cell stores its weights under the same k, so the two
// arrays must be reordered together.
constexpr int di[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int dj[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

struct topo_grids {
    array2d<double> elev, index, area;
    array2d<int> active;
    int rows = 0, cols = 0;
    double d = 0.0;
    bool inside(int i, int j) const { return i >= 1 && i <= rows && j >= 1 && j <= cols; }
    bool diagonal(int k) const { return di[k] != 0 && dj[k] != 0; }
    double distance(int k) const { return diagonal(k) ? std::sqrt(2.0) * d : d; }
    // Divided by distance this gives 0.5 for a straight neighbour and 0.25 for a diagonal one,
    // whatever the cell size, so for equal drops a straight neighbour gets twice the area of a
    // diagonal one.
    double contour(int k) const { return diagonal(k) ? 0.25 * std::sqrt(2.0) * d : 0.5 * d; }
};

// n must equal the length of the array passed; the callers write it by hand, so a line added to a
// message needs its count changed too.
void print_lines(const char* const* lines, int n) {
    for (int k = 0; k < n; ++k) rt::fprint(stderr, "%s", lines[k]);
}

constexpr const char* remove_card_tail[] = {
    "ZORVA project file, and the ZORVA Sacramento Routine will the\n",
    "simply put its output into the channels uniformly.\n",
    "Program terminated.\n",
};

void fail_passes() {
    constexpr const char* lines[] = {
        "You have specified TOPO_INDEX in your ZORVA project file.\n",
        "After 1000 iterative passes through the DEM to calculate\n",
        "the topographic index map, the routine has not succeeded.\n",
        "This is rediculous.  Your DEM must be of very poor quality.\n",
        "Please make your DEM more representative of nature in terms\n",
        "of flow paths, removing digital dams and pits.  If you do not\n",
        "want to do this, you can remove the TOPO_INDEX card from your\n",
    };
    print_lines(lines, 7);
    print_lines(remove_card_tail, 3);
    stop_run(error_already_printed);
}

void fail_negative() {
    constexpr const char* lines[] = {
        "Warning: topodex routine has computed a negative topodex value\n",
        "Check your input elevation file for large flat areas with\n",
        "either the exact same elevation or nearly so (~0.0000x)\n",
        "If you do not want to do this, you can remove the TOPO_INDEX card from your\n",
    };
    print_lines(lines, 4);
    print_lines(remove_card_tail, 3);
    stop_run(error_already_printed);
}

// True when every strictly higher neighbour already has its index.
bool ready(const topo_grids& g, int i, int j) {
    for (int k = 0; k < 8; ++k) {
        const int a = i + di[k], b = j + dj[k];
        if (g.inside(a, b) && g.elev[a][b] > g.elev[i][j] && g.index[a][b] < 0.0) return false;
    }
    return true;
}

// Index of a cell without lower active neighbours (a pit or a flat).
double pit_index(const topo_grids& g, int i, int j) {
    double sum = 0.0;
    int n = 0;
    for (int k = 0; k < 8; ++k) {
        const int a = i + di[k], b = j + dj[k];
        if (!g.inside(a, b) || !g.active[a][b]) continue;
        // No active neighbour is lower when this runs, so the terms are zero or more and the mean
        // cannot be negative.
        sum += (g.elev[a][b] - g.elev[i][j]) / g.distance(k);
        ++n;
    }
    const double s = n > 0 ? sum / n : 0.0;
    // Keeps a zero slope out of the division below: a cell with no active neighbour or on a dead
    // flat gets the fixed 0.333. With cell size 10, area 100 and mean slope 0.01 the formula gives
    // ln(100 / 0.2) = 6.21.
    if (n == 0 || s <= 1.0e-08) return 0.333;
    if (s < 1.0e-06) rt::print("sslope<1.0e-6 in read_sacramento : %.10lf\n", s);
    return std::log(g.area[i][j] / (2.0 * g.d * s));
}

// Shares the cell's area among its lower active neighbours by contour length times slope. On a 10
// m grid a single straight neighbour 1 m lower has weight 5 x 1 / 10 = 0.5, so r = 100 / 0.5 =
// 200, the index is ln 200 = 5.30 and the neighbour receives 0.5 x 200 = 100, the whole area.
void compute_cell(topo_grids& g, int i, int j) {
    double weights[8] = {};
    double total = 0.0;
    int lower = 0;
    for (int k = 0; k < 8; ++k) {
        const int a = i + di[k], b = j + dj[k];
        if (!g.inside(a, b) || !g.active[a][b] || !(g.elev[a][b] < g.elev[i][j])) continue;
        weights[k] = g.contour(k) * (g.elev[i][j] - g.elev[a][b]) / g.distance(k);
        total += weights[k];
        ++lower;
    }
    // total is zero here, so the return must come before the division; the cell passes no area on.
    if (lower == 0) {
        g.index[i][j] = pit_index(g, i, j);
        return;
    }
    const double r = g.area[i][j] / total;
    g.index[i][j] = std::log(r);
    for (int k = 0; k < 8; ++k) {
        if (weights[k] > 0.0) g.area[i + di[k]][j + dj[k]] += weights[k] * r;
    }
}

bool make_grids(topo_grids& g, const array1d<double>& elevation, const array2d<int>& cell_number, int& nactive) {
    if (!alloc_2d_double_named(g.rows, g.cols, g.elev, "elev") ||
        !alloc_2d_double_named(g.rows, g.cols, g.index, "topodex") ||
        !alloc_2d_double_named(g.rows, g.cols, g.area, "area")) {
        stop_run(error_already_printed);
        return false;
    }
    g.active.assign_zero(static_cast<std::size_t>(g.rows), static_cast<std::size_t>(g.cols));
    nactive = 0;
    for (int i = 1; i <= g.rows; ++i) {
        for (int j = 1; j <= g.cols; ++j) {
            const int cell = cell_number[i][j];
            const bool on = cell > 0 && static_cast<std::size_t>(cell) < elevation.extent();
            // A cell numbered 0 or beyond the elevation array takes the elevation of slot 0, gets
            // no pending mark and is not counted in nactive.
            g.elev[i][j] = on ? elevation[cell] : (elevation.empty() ? 0.0 : elevation[0]);
            g.area[i][j] = g.d * g.d;
            g.active[i][j] = on ? 1 : 0;
            if (on) {
                g.index[i][j] = not_computed;
                ++nactive;
            }
        }
    }
    return true;
}

}  // namespace

void calc_topodex(const array1d<double>& elevation, const array2d<int>& cell_number, array1d<double>& topo_index,
                  int map_rows, int map_cols, double gridsize) {
    topo_grids g;
    g.rows = std::min(map_rows, static_cast<int>(cell_number.rows()) - 1);
    g.cols = std::min(map_cols, static_cast<int>(cell_number.cols()) - 1);
    g.d = gridsize;
    int nactive = 0;
    if (!make_grids(g, elevation, cell_number, nactive)) return;
    long computations = 0;
    int passes = 0;
    do {
        if (++passes > max_passes) {
            fail_passes();
            return;
        }
        // Rows run inside columns, both upwards, so a flow path towards higher rows or columns can
        // finish in one pass, while a path against the sweep needs more.
        for (int j = 1; j <= g.cols; ++j) {
            for (int i = 1; i <= g.rows; ++i) {
                if (!g.active[i][j] || g.index[i][j] >= 0.0 || !ready(g, i, j)) continue;
                compute_cell(g, i, j);
                ++computations;
            }
        }
    } while (computations < nactive);
    for (int i = 1; i <= g.rows; ++i) {
        for (int j = 1; j <= g.cols; ++j) {
            const int cell = cell_number[i][j];
            // Stored before the sign is tested, so topo_index is partly filled when a negative
            // index stops the run. Cells numbered 0 share slot 0, where the last one visited
            // remains.
            if (cell >= 0 && static_cast<std::size_t>(cell) < topo_index.extent()) topo_index[cell] = g.index[i][j];
            if (g.active[i][j] && g.index[i][j] < 0.0) {
                fail_negative();
                return;
            }
        }
    }
}

}  // namespace zorva
