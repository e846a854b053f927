// Reader state of the hydro-meteorological file kept between calls: the last
// good value of each quantity (per hour of the day, 0 to 24, where the form
// repairs by hour), the SAMSON record counter and the Surface Airways day
// tables. Reset by every scanning call, so each run starts from zeros. Shared
// by the three form readers.
#pragma once

#include <array>
#include <cstdio>
#include <string>

namespace zorva {

struct model_state;

inline constexpr int hmet_hours = 25;  // hours 0..24
using hour_table = std::array<double, hmet_hours>;

// The seven Surface Airways elements in the order of the count table.
enum sa_element { sa_drad, sa_grad, sa_pres, sa_rhum, sa_tmpd, sa_tskc, sa_wind, sa_elements };
inline constexpr int sa_max_groups = 24;

struct sa_day {
    int year = 0, month = 0, day = 0;
    std::array<std::array<double, sa_max_groups + 1>, sa_elements> values{};  // by group 1..groups
    std::array<int, sa_elements> groups{};                                    // 0: no line that day
};

// One parsed Surface Airways line.
struct sa_line {
    std::string type;  // columns 12-15
    int element = -1;  // sa_element, -1 for another element
    int year = 0, month = 0, day = 0, groups = 0;
    std::array<int, sa_max_groups + 1> hours{}, values{};
};

struct hmet_reader_state {
    // Last good values.
    hour_table direct{}, global{}, temperature{}, humidity{};
    double pressure = 0.0, sky = 0.0, wind = 0.0;
    int line_no = 0;  // lines of the file read since the last rewind
    // SAMSON.
    int samson_counter = 0;
    bool samson_headers_pending = false;
    // Surface Airways.
    sa_day day;
    int next_group = 0;  // 0: the next call builds a day
    sa_line ahead;       // line read ahead (belongs to the next day)
    bool have_ahead = false;
};

// The reader's memory, kept for the process in process_mem.
hmet_reader_state& hmet_memory();

// A new run reads its file from the start.
void start_new_run(hmet_reader_state& m);

// A present value is returned and becomes the last good value (kept as
// trunc(value x quantum) / quantum when quantum is positive); a missing one
// is replaced by the last good value and counted in `repaired`.
double repair_value(bool missing, double value, double& last, int& repaired, double quantum = 0.0);

// The integer or real in columns first..last (counted from 1) of `line`,
// blanks around it allowed. False when the field is empty or not a number.
bool column_int(const std::string& line, int first, int last, int& value);
bool column_double(const std::string& line, int first, int last, double& value);

// Reads the next line of the hydro-meteorological file, counting it.
bool read_hmet_line(std::FILE* in, std::string& line);

// Stops the run: `what` at the current line of the file (named in the message).
void refuse_hmet_line(const model_state& state, const char* what);

// The form readers. First calls scan; later calls deliver one hour.
int scan_ruvo(model_state& state);
int next_ruvo(model_state& state);
int scan_samson(model_state& state);
int next_samson(model_state& state);
int scan_surfaways(model_state& state);
int next_surfaways(model_state& state);

}  // namespace zorva
