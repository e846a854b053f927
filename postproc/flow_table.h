// The post-processor: pairs the model's outlet hydrograph, line by line, with
// a list of dates and times and writes the simulated-flow table. Called by the
// program entry postproc_main.cpp.
#pragma once

#include <cstddef>
#include <cstdio>
#include <istream>

namespace postproc {

inline constexpr const char* kHydrographFile = "torrand_cal_1982.otl";
inline constexpr const char* kDatesFile = "dates_for_sim_outlet_hydrograph.txt";
inline constexpr const char* kFlowTableFile = "sim_flows_ssf.txt";
inline constexpr std::size_t kMaxWordLength = 99;  // date and time words

// Writes one row to `out` per date-and-time pair of `dates`, with the discharge
// of the hydrograph pair at the same position (the last one read once the
// hydrograph has ended, with a warning on `errors` naming the rows that repeat
// it). Returns 0, or 1 after a message on `errors` (a word that is too long, a
// hydrograph entry that is not a number, no discharge at all for the first
// row, a failed write).
int write_flow_table(std::istream& hydrograph, std::istream& dates, std::FILE* out, std::FILE* errors);

// Opens the two input files of the working folder and writes the table; the
// table file is replaced only by a whole table. Returns 0, or 1 after a
// message on the error stream (the earlier table, if any, is kept).
int run_postprocessor();

}  // namespace postproc
