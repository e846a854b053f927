// The front end's hydrograph file, built at the end of a run from the outlet
// hydrograph and the hydrograph-location series the run has written. Called
// by the end-of-run outputs when the KMX_HYDRO card is given.
#pragma once

#include <cstdio>

namespace zorva {

// Writes the file to `out`: header word, location count, start date and time
// codes, hydrograph interval and row count, the location lines, then the
// outlet discharges and each location's discharges, ten values a line.
// `locations` is the hydrograph-location input file (count, then one line per
// location) and `series` the location series written by the run; either may
// be null when hydrograph locations are off. The caller opens and closes all four.
void write_kmx_hydrograph_file(std::FILE* locations, std::FILE* series, std::FILE* outlet, std::FILE* out,
                               long start_date_code, long start_time_code, long hyd_write_interval,
                               long nhydro_rows);

}  // namespace zorva
