// Time series (see time_series.h): the file reader, the lookups and the
// process-wide list with the mapping table's time-series index.
#include "model/core/time_series.h"

#include <climits>

#include "common/number_read.h"
#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/julian_dates.h"
#include "model/core/series_rows.h"

namespace zorva {


namespace {

constexpr const char* series_kind = "time";

// Refuses a number outside the int range instead of letting the cast change it; value is left
// untouched on failure.
bool word_to_int(const std::string& word, int& value) {
    long number = 0;
    if (!rt::parse_integer(word, number) || number < INT_MIN || number > INT_MAX) return false;
    value = static_cast<int>(number);
    return true;
}

constexpr series_form time_form = {
    series_kind, "ZORVA_TS", "END_TS", "a blank or short row (year, month, day, hour, minute and value expected)",
    "a time earlier than the row before"};

// Returns the 0.0 that a failed lookup yields, so callers can report and return in one statement.
// The message goes through "%s" because it may hold a series name with a percent sign in it.
double report_lookup_failure(const std::string& message) {
    refuse_input("%s", message.c_str());
    return 0.0;
}

}  // namespace

// Compares only the start of the line, so text after the keyword, such as a series name, does not
// matter, but a leading blank makes the line kind 4.
int time_series_line_kind(const std::string& line) {
    if (line.compare(0, 8, "ZORVA_TS") == 0) return 0;
    if (line.compare(0, 8, "RELATIVE") == 0) return 1;
    if (line.compare(0, 8, "ABSOLUTE") == 0) return 2;
    if (line.compare(0, 6, "END_TS") == 0) return 3;
    return 4;
}

bool parse_time_series_row(const std::string& line, int relative, double& time, double& value) {
    const std::vector<std::string> words = row_words(line);
    // Words after the sixth are ignored.
    if (words.size() < 6) return false;
    int parts[5] = {0, 0, 0, 0, 0};
    for (std::size_t k = 0; k < 5; ++k) {
        if (!word_to_int(words[k], parts[k])) return false;
    }
    if (!rt::parse_decimal(words[5], value)) return false;
    time = date_to_julian(parts[0], parts[1], parts[2], parts[3], parts[4], 0.0);
    // Takes off the origin so that the row holds an offset in days: "0 0 0 6 0 1.5" becomes time
    // 0.25 with value 1.5.
    if (relative) time -= relative_time_origin;
    return true;
}

// The list never moves its elements, so this reference and the pointers held by the index stay
// valid as more series are added.
time_series& new_time_series() { return time_series_list.emplace_back(); }

int read_time_series(std::FILE* in, const std::string& file_name) {
    std::string name;
    bool started = false;
    // When no block was started, the status goes straight back and the list is unchanged. Once one
    // has started, the series is added first and filled in place, and each later stage runs only
    // while status is still 1.
    int status = read_series_head(in, time_form, file_name, name, started);
    if (!started) return status;
    time_series& ts = new_time_series();
    ts.name = name;
    std::string line;
    if (status == 1) status = read_series_line(in, line, max_series_line_length, series_kind, file_name);
    if (status == 1) ts.relative = time_series_line_kind(line) == 1 ? 1 : 0;
    if (status == 1) {
        status = read_series_rows(
            in, time_form, file_name, ts.name,
            [&ts](const std::string& row, double& t, double& v) {
                // Uses ts.relative, so the kind line has to be read before the rows.
                return parse_time_series_row(row, ts.relative, t, v);
            },
            ts.times, ts.values, ts.count);
    }
    if (status < 0) {
        // The refused series is still the last in the list, so this removes it and leaves the
        // blocks read earlier in place.
        time_series_list.pop_back();
        return -1;
    }
    return 1;
}

int read_time_series_file(const std::string& file_name) {
    return read_series_file(file_name, series_kind, read_time_series);
}

time_series* find_time_series(const std::string& name) {
    for (time_series& ts : time_series_list) {
        // An empty name matches the first series, and "rain" finds "rain_2" if that was read
        // before "rain".
        if (ts.name.compare(0, name.size(), name) == 0) return &ts;
    }
    return nullptr;
}

double time_series_value(time_series* series, double t) {
    if (series == nullptr) {
        return report_lookup_failure("Error: attempting to extract a value from a time series that does not exist.\n");
    }
    time_series& ts = *series;
    if (ts.count == 0) {
        return report_lookup_failure(rt::format(
            "Error: attempting to extract a value from a time series [%s] with no entries.\n", ts.name.c_str()));
    }
    // Relies on the times being in ascending order. A single row has no interval to search, so its
    // value holds for every t.
    if (ts.count == 1 || t <= ts.times.front()) return ts.values.front();
    if (t >= ts.times.back()) return ts.values.back();
    // Interval i joins rows i and i + 1, so the last usable cursor is count - 2. Starting from the
    // last interval keeps lookups short while t moves forward.
    const int from = (ts.cursor >= 0 && ts.cursor < ts.count - 1) ? ts.cursor : 0;
    int i = find_row_interval(ts.times, ts.count, from, t);
    // A t earlier than the cursor's interval is looked for again from the first row.
    if (i < 0) i = find_row_interval(ts.times, ts.count, 0, t);
    if (i < 0) {
        rt::print("Error: something is really messed up with your time series [%s].\n", ts.name.c_str());
        return 0.0;
    }
    ts.cursor = i;
    // With times 10, 12, 16 and values 4, 8, 8, t = 10.5 falls in interval 0 and gives 5.
    return interpolate_rows(ts.times, ts.values, i, t);
}

double time_series_value_by_id(int id, double t) {
    for (const ts_index_entry& entry : ts_index_list) {
        // The first match wins; as the index holds the newest row first, a repeated id takes the
        // later row of the mapping table.
        if (entry.id == id) return time_series_value(entry.series, t);
    }
    return report_lookup_failure(
        "Error: attempting to extract a value from an unknown time series in the time series table.    Check "
        "the mapping table file (.cmt).\n");
}

void make_series_absolute(double start) {
    for (time_series& ts : time_series_list) {
        // The made_absolute flag keeps a second call from adding start twice, while series read
        // since the last call are still shifted.
        if (!ts.relative || ts.made_absolute) continue;
        for (double& time : ts.times) time += start;
        ts.made_absolute = 1;
    }
}

void time_series_to_absolute(double) {}

void free_time_series_list() {
    // The index entries point into the series list, so they are dropped before the series
    // themselves. Pointers from find_time_series are invalid after this call.
    ts_index_list.clear();
    ts_index_read = 0;
    time_series_list.clear();
}

}  // namespace zorva
