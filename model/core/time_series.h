// Named (time, value) series read from a time-series file, kept in one
// process-wide list and looked up by name or by the mapping table's index id.
// Called by the project-file reader (TIME_SERIES_FILE), the run clock (relative
// series made absolute), the channel and structure readers and the steps.
#pragma once

#include <cstddef>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

namespace zorva {

inline constexpr std::size_t max_series_name_length = 149;
inline constexpr std::size_t max_series_line_length = 507;
// Julian date of year 0, month 0, day 0, 00:00: the origin of relative times.
inline constexpr double relative_time_origin = 1721028.5;

struct time_series {
    std::vector<double> times;   // Julian days (relative: days from the run's start)
    std::vector<double> values;
    int relative = 0;            // 1 when the block's kind line is RELATIVE
    int made_absolute = 0;       // 1 once the run's start has been added
    std::string name;
    int count = 0;
    int cursor = 0;              // interval of the last lookup
};

// One TIME_SERIES_INDEX row of the mapping table (the mapping-table reader
// builds the list, newest row first, and sets ts_index_read).
struct ts_index_entry {
    int id = 0;
    time_series* series = nullptr;
};

extern std::list<time_series>& time_series_list;  // a member of process_mem
extern std::list<ts_index_entry>& ts_index_list;  // a member of process_mem
extern int& ts_index_read;  // a member of process_mem

// Reads every block of the file into the list and prints the count. A file
// that does not open: message, no code, 0. A refused block (blank or short
// row, time going backwards, overlong line or name): message naming file,
// series and row, code 4000 stored, -1. Otherwise the number of series read.
int read_time_series_file(const std::string& file_name);
// Reads the next block: 1 when a block was read, 0 at the end of the file,
// -1 when it was refused (code 4000 stored).
int read_time_series(std::FILE* in, const std::string& file_name);

// 0 "ZORVA_TS", 1 "RELATIVE", 2 "ABSOLUTE", 3 "END_TS", 4 anything else.
int time_series_line_kind(const std::string& line);
// Parses "year month day hour minute value"; false when the row does not hold
// those six numbers.
bool parse_time_series_row(const std::string& line, int relative, double& time, double& value);

time_series& new_time_series();
// First series whose name begins with `name`; nullptr when none.
time_series* find_time_series(const std::string& name);

// Value at t: end values outside, linear inside (a zero-length interval gives
// the later value). No series / no rows: message, code 4000 reported, 0.0.
double time_series_value(time_series* series, double t);
double time_series_value_by_id(int id, double t);

// Adds `start` to the times of every relative series not yet made absolute.
void make_series_absolute(double start);
// The run driver's start-up hook (declared in startup.h). The driver's `now` is
// not the run's start in every run (it is 0 with a precipitation file), so the
// series are made absolute by init_clocks instead (against START_DATE and
// START_TIME with uniform rain, else against the run's start); this
// call changes nothing.
void time_series_to_absolute(double now);

// Releases every series and the time-series index, clears ts_index_read.
void free_time_series_list();

}  // namespace zorva
