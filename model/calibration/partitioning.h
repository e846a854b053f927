// Grid partitioning over processes: the rows and the columns of the grid are
// cut into bands holding about the same number of watershed cells, found by
// the SCE-UA search, and each cell is flagged when it lies in this process's
// band. A run of one process (one partition) leaves the cells as they are.
// Called by the watershed-mask reader.
#pragma once

#include <vector>

#include "model/core/model_arrays.h"

namespace zorva {

struct process_info;

void setup_partitioning(int rows, int cols, int ncells, const array2d<int>& cell_number);

// The direct objective of the search: the rows (or columns) 1..m, with w[r]
// cells each, are dealt in order to the partitions 1..n, partition k taking
// them up to the cumulative share (x[1] + ... + x[k]) / (x[1] + ... + x[n]) of
// the rows; work[r] gets the partition of row r. Returns the largest
// partition load (cells) minus the smallest.
double partition_imbalance(const std::vector<double>& x, int n, const std::vector<double>& w,
                           std::vector<double>& work, int m);

// The bands of the m rows (or columns) with counts w: searched on the master
// process and left in p.partition_work[1..m].
void partition_pass(process_info& p, const std::vector<double>& w, int m, int seed);

// Flags each watershed cell whose row (column) band in p.partition_work is
// this process's partition (rank + 1).
void mark_row_bands(process_info& p);
void mark_col_bands(process_info& p);

// Releases the partitioning arrays.
void free_partition_arrays(process_info& p);

}  // namespace zorva
