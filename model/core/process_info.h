// The processes of a run and the grid partitioning work kept for them: rank,
// counts and role of this process, and the bands of rows and columns that the
// partitioning deals the watershed cells into. A run is one process of rank
// 0 with one partition. Filled by the grid partitioning, read by the
// calibration modes.
#pragma once

#include <vector>

namespace zorva {

template <class T>
class array2d;

struct process_info {
    // Partitioning: the grid and its cells, per row and column counts, bands.
    int grid_rows = 0;
    int grid_cols = 0;
    int grid_cells = 0;
    const array2d<int>* grid_cell_number = nullptr;  // [row][col], 0 outside the watershed
    std::vector<int> col_boundary_flag;     // per cell: 1 in this process's column band
    std::vector<int> row_boundary_flag;     // per cell: 1 in this process's row band
    std::vector<double> row_cell_count;     // per row 1..grid_rows
    std::vector<double> col_cell_count;     // per column 1..grid_cols
    std::vector<double> partition_work;     // per row (or column): its band 1..num_partitions
    std::vector<int> partition_band;        // band index work, the same length

    int process_rank = 0;
    int num_processes = 1;
    int is_worker = 0;  // 0 on the master process
    int num_partitions = 1;
    int num_run_processes = 1;
    int process_id = 0;
};

// The process's one record.
extern process_info& proc_info;  // a member of process_mem

}  // namespace zorva
