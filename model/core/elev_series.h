// Named (x, y) lookup curves read from an elevation-series file, kept in one
// process-wide list. Called by the project-file reader (ELEV_SERIES_FILE) and
// the channel structure and pump readers and computations.
#pragma once

#include <cstdio>
#include <list>
#include <string>
#include <vector>

namespace zorva {

struct elev_series {
    std::vector<double> xs;  // non-decreasing
    std::vector<double> ys;
    std::string name;
    int count = 0;
};

extern std::list<elev_series>& elev_series_list;  // a member of process_mem

// Reads every block of the file and prints the count. A file that does not
// open: message, no code, 0. A refused block (blank or short row, x going
// backwards, overlong line or name): message naming file, series and row,
// code 4000 stored, -1. Otherwise the number of series read.
int read_elev_series_file(const std::string& file_name);
// 1 when a block was read, 0 at the end of the file, -1 when refused.
int read_elev_series(std::FILE* in, const std::string& file_name);

elev_series& new_elev_series();
// First series whose name begins with `name`; nullptr when none.
elev_series* find_elev_series(const std::string& name);

// Linear and step lookups: end values outside; no series / no rows: message,
// code 4000 reported, 0.0.
double elev_series_value(const elev_series* series, double x);
double elev_series_step_value(const elev_series* series, double x);

void free_elev_series_list();

}  // namespace zorva
