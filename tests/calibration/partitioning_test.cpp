// Grid partitioning over several processes: the dealing of rows to
// partitions, and bands of about equal cell counts whose cells each process
// flags for itself, last row and column included, on a grid that is not square.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/calibration/partitioning.h"
#include "model/core/model_arrays.h"
#include "model/core/process_info.h"
#include "sce_test_support.h"
#include "support/test_support.h"

namespace {

using testing_support::console_of;
using zorva::partition_imbalance;
using zorva::proc_info;

TEST(Partitioning, RowsAreDealtByCumulativeShares) {
    const std::vector<double> w = {0, 3, 1, 1, 3};
    std::vector<double> work(6, 0.0);
    EXPECT_EQ(partition_imbalance({0, 1.0, 1.0}, 2, w, work, 4), 0.0);
    EXPECT_EQ(work, (std::vector<double>{0, 1, 1, 2, 2, 0}));
    EXPECT_EQ(partition_imbalance({0, 1.0, 3.0}, 2, w, work, 4), 2.0);  // 3 cells against 5
    EXPECT_EQ(work, (std::vector<double>{0, 1, 2, 2, 2, 0}));
    EXPECT_EQ(partition_imbalance({0, 1.0, 1.0, 1.0}, 3, w, work, 4), 1.0);  // 3, 2 and 3 cells
    EXPECT_EQ(work, (std::vector<double>{0, 1, 2, 2, 3, 0}));
}

// Per process rank, the flags each cell gets for its row band and its
// column band.
struct Flags {
    std::vector<int> rows, cols;
};

TEST(Partitioning, BandsHoldAboutEqualCellsAndEveryCellIsFlaggedOnce) {
    sce_testing::InScratchFolder here;  // the search writes its log
    const int rows = 9;
    const int cols = 14;
    const int partitions = 3;
    zorva::array2d<int> grid;
    grid.assign_zero(rows, cols);
    int cells = 0;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            if ((r + 2 * c) % 5 != 0 && !(r < 3 && c < 4)) grid[r][c] = ++cells;
    ASSERT_NE(grid[rows][cols], 0);

    std::vector<Flags> flags;
    std::vector<double> row_load(partitions + 1, 0.0);
    std::vector<double> col_load(partitions + 1, 0.0);
    for (int rank = 0; rank < partitions; ++rank) {
        proc_info.num_partitions = partitions;
        proc_info.process_rank = rank;
        console_of([&] { zorva::setup_partitioning(rows, cols, cells, grid); });
        flags.push_back({proc_info.row_boundary_flag, proc_info.col_boundary_flag});
        if (rank == 0) {
            // The columns pass leaves its bands in the work array.
            for (int c = 1; c <= cols; ++c) {
                const double band = proc_info.partition_work[static_cast<std::size_t>(c)];
                ASSERT_TRUE(band >= 1 && band <= partitions) << "column " << c;
                col_load[static_cast<std::size_t>(band)] += proc_info.col_cell_count[static_cast<std::size_t>(c)];
            }
        }
    }
    const std::vector<double> row_counts = proc_info.row_cell_count;
    const std::vector<double> col_counts = proc_info.col_cell_count;
    zorva::free_partition_arrays(proc_info);
    proc_info = zorva::process_info{};

    for (int cell = 1; cell <= cells; ++cell) {
        int in_rows = 0;
        int in_cols = 0;
        for (const Flags& f : flags) {
            in_rows += f.rows[static_cast<std::size_t>(cell)];
            in_cols += f.cols[static_cast<std::size_t>(cell)];
        }
        EXPECT_EQ(in_rows, 1) << "cell " << cell;
        EXPECT_EQ(in_cols, 1) << "cell " << cell;
    }
    // Row bands from the flags: the cells of each process's rows.
    for (std::size_t rank = 0; rank < flags.size(); ++rank)
        for (int flag : flags[rank].rows) row_load[rank + 1] += flag;
    const double widest_row = *std::max_element(row_counts.begin(), row_counts.end());
    const double widest_col = *std::max_element(col_counts.begin(), col_counts.end());
    const auto [row_lo, row_hi] = std::minmax_element(row_load.begin() + 1, row_load.end());
    const auto [col_lo, col_hi] = std::minmax_element(col_load.begin() + 1, col_load.end());
    EXPECT_LE(*row_hi - *row_lo, widest_row);
    EXPECT_LE(*col_hi - *col_lo, widest_col);
    EXPECT_GT(*row_lo, 0.0);
    EXPECT_GT(*col_lo, 0.0);
}

TEST(Partitioning, OneProcessLeavesTheGridAlone) {
    zorva::array2d<int> grid;
    grid.assign_zero(2, 3);
    grid[1][1] = 1;
    zorva::setup_partitioning(2, 3, 1, grid);
    EXPECT_TRUE(proc_info.row_boundary_flag.empty());
    EXPECT_TRUE(proc_info.partition_work.empty());
    EXPECT_EQ(proc_info.grid_cell_number, nullptr);
}

}  // namespace
