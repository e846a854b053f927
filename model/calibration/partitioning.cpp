// Grid partitioning over processes: counts the watershed cells per row and
// column, searches the band shares that even out the cells per partition,
// and flags the cells of this process's bands. Called by the watershed-mask
// reader once the cells are numbered.
#include "model/calibration/partitioning.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "model/calibration/sce_control.h"
#include "model/core/allocators.h"
#include "model/core/process_info.h"

namespace zorva {

namespace {

using idx = std::size_t;

// Only the ratios of the shares matter, because partition_imbalance divides by their sum; a lower
// bound above 0 keeps that sum positive.
constexpr double share_lower = 0.01;
constexpr double share_upper = 5.0;
constexpr double share_change_tol = 0.0001;
// Fixed seeds restart the search's generator on each pass, so the same grid and partition count
// draw the same random numbers.
constexpr int rows_seed = 456;
constexpr int cols_seed = 37;

// A negative value becomes 0 here; cast directly, it would wrap to a huge index or size.
idx count_of(int value) { return static_cast<idx>(std::max(value, 0)); }

template <class T>
void allocate(std::vector<T>& v, idx n) {
    // One extra element lets callers index 1..n directly; slot 0 is just padding.
    v.assign(n + 1, T{});
    alloc_bytes += (n + 1) * sizeof(T);
}

void count_cells(process_info& p) {
    const array2d<int>& grid = *p.grid_cell_number;
    for (int r = 1; r <= p.grid_rows; ++r) {
        for (int c = 1; c <= p.grid_cols; ++c) {
            if (grid[r][c] == 0) continue;
            p.row_cell_count[count_of(r)] += 1.0;
            p.col_cell_count[count_of(c)] += 1.0;
        }
    }
}

// Flags cell by cell whether the band of its row (by_row) or of its column is
// this process's partition.
void mark_bands(process_info& p, std::vector<int>& flag, bool by_row) {
    const array2d<int>& grid = *p.grid_cell_number;
    // Partitions are numbered from 1 and ranks from 0. The band numbers are small whole numbers
    // held as doubles, so the == below is exact.
    const double own = p.process_rank + 1;
    for (int r = 1; r <= p.grid_rows; ++r) {
        for (int c = 1; c <= p.grid_cols; ++c) {
            const int cell = grid[r][c];
            // The size test keeps a cell number above the allocated count from writing past the
            // flags.
            if (cell < 1 || count_of(cell) >= flag.size()) continue;
            flag[count_of(cell)] = p.partition_work[count_of(by_row ? r : c)] == own ? 1 : 0;
        }
    }
}

}  // namespace

// Example: shares 1, 1, 2 over 10 rows of one cell each give band ends lround(2.5) = 3, 5 and 10,
// so the loads are 3, 2 and 5 and the result is 3.
double partition_imbalance(const std::vector<double>& x, int n, const std::vector<double>& w,
                           std::vector<double>& work, int m) {
    const idx parts = count_of(n);
    const idx lines = count_of(m);
    double total = 0.0;
    for (idx k = 1; k <= parts; ++k) total += x[k];
    std::vector<double> load(parts + 1, 0.0);
    idx dealt = 0;
    double cumulative = 0.0;
    for (idx k = 1; k <= parts; ++k) {
        cumulative += x[k];
        // The last partition takes all remaining rows, so rounding never leaves a row without a
        // band. If the shares sum to 0, the first partition takes everything.
        idx end = lines;
        if (k < parts && total > 0.0)
            end = static_cast<idx>(std::lround(static_cast<double>(lines) * cumulative / total));
        // A band may end up empty, but it can't start before the previous one ended; its load of 0
        // then counts as the minimum.
        end = std::clamp(end, dealt, lines);
        for (idx r = dealt + 1; r <= end; ++r) {
            work[r] = static_cast<double>(k);
            load[k] += w[r];
        }
        dealt = end;
    }
    // Without partitions the range below would be empty, and dereferencing its minimum would be
    // invalid.
    if (parts == 0) return 0.0;
    // Starts at element 1, since the unused load[0] is 0 and would always pass for the smallest
    // load.
    const auto [lo, hi] = std::minmax_element(load.begin() + 1, load.end());
    return *hi - *lo;
}

void partition_pass(process_info& p, const std::vector<double>& w, int m, int seed) {
    const int n = p.num_partitions;
    const idx parts = count_of(n);
    std::vector<double> best(parts + 1, 1.0);  // equal shares unless the search finds better
    if (p.is_worker == 0) {
        std::vector<double> start(parts + 1, 0.0);
        std::vector<double> lower(parts + 1, share_lower);
        std::vector<double> upper(parts + 1, share_upper);
        for (idx k = 1; k <= parts; ++k)
            start[k] = static_cast<double>(p.grid_cells) / n * static_cast<double>(k - 1);
        sce_control c;
        sce_setup_direct(c, n, share_change_tol, seed, start, lower, upper);
        // Trials write their bands into the control's own copy, so p.partition_work gets its bands
        // only from the final call below.
        sce_set_observations(c, w, p.partition_work, m);
        c.direct_objective = partition_imbalance;
        // A failed search returns -1 and leaves the equal shares in place.
        if (sceua(c) > 0) sce_get_best(c, best);
    }
    // The bands of the best shares are what the marking reads.
    partition_imbalance(best, n, w, p.partition_work, m);
}

void mark_row_bands(process_info& p) { mark_bands(p, p.row_boundary_flag, true); }

void mark_col_bands(process_info& p) { mark_bands(p, p.col_boundary_flag, false); }

void free_partition_arrays(process_info& p) {
    // Swapping with an empty temporary releases the memory, whereas clear() would keep the
    // capacity.
    for (auto* v : {&p.row_cell_count, &p.col_cell_count, &p.partition_work}) std::vector<double>().swap(*v);
    for (auto* v : {&p.col_boundary_flag, &p.row_boundary_flag, &p.partition_band}) std::vector<int>().swap(*v);
}

void setup_partitioning(int rows, int cols, int ncells, const array2d<int>& cell_number) {
    process_info& p = proc_info;
    if (p.num_partitions <= 1) return;
    p.grid_rows = rows;
    p.grid_cols = cols;
    p.grid_cells = ncells;
    // Only the address is kept, so the caller's array must outlive every use of it through p.
    p.grid_cell_number = &cell_number;
    // The row and column passes share these arrays, so they are sized for the longer side.
    const idx lines = count_of(std::max(rows, cols)) + 1;
    allocate(p.partition_band, lines);
    allocate(p.partition_work, lines);
    allocate(p.col_cell_count, count_of(cols));
    allocate(p.row_cell_count, count_of(rows));
    allocate(p.row_boundary_flag, count_of(ncells));
    allocate(p.col_boundary_flag, count_of(ncells));
    count_cells(p);
    partition_pass(p, p.row_cell_count, rows, rows_seed);
    // Must run before the column pass, which overwrites partition_work with the column bands.
    mark_row_bands(p);
    partition_pass(p, p.col_cell_count, cols, cols_seed);
    mark_col_bands(p);
}

}  // namespace zorva
