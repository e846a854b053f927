// Elevation series (see elev_series.h): the file reader, the linear and step
// lookups and the process-wide list.
#include "model/core/elev_series.h"

#include "common/number_read.h"
#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/series_rows.h"
#include "model/core/time_series.h"

namespace zorva {


namespace {

// Reads named curves into the process-wide list and looks values up in them. Both lookups first
// let end_value settle bad series and end values, and only then search for an inner interval; they
// differ in whether they interpolate or take the row's own y.
constexpr const char* series_kind = "elevation";

constexpr series_form elev_form = {series_kind, "ZORVA_ES", "END_ES", "a blank or short row (x and y expected)",
                                   "an x smaller than the row before"};

bool parse_elev_row(const std::string& line, double& x, double& y) {
    // Words after the second are ignored.
    const std::vector<std::string> words = row_words(line);
    return words.size() >= 2 && rt::parse_decimal(words[0], x) && rt::parse_decimal(words[1], y);
}

// Checks the series and the ends; true with `value` set when the lookup is
// settled without an inner interval.
bool end_value(const elev_series* series, double x, double& value) {
    value = 0.0;
    if (series == nullptr) {
        rt::print("Error: attempting to extract a value from an elevation series that does not exist.\n");
    } else if (series->count == 0) {
        rt::print("Error: attempting to extract a value from an elevation series [%s] with no entries.\n",
                  series->name.c_str());
    } else {
        const elev_series& es = *series;
        // The end rows also answer for x equal to them, so the interval search gets an x strictly
        // between the ends; a NaN fails both tests and goes on to the search.
        if (es.count == 1 || x <= es.xs.front()) {
            value = es.ys.front();
        } else if (x >= es.xs.back()) {
            value = es.ys.back();
        } else {
            return false;
        }
        return true;
    }
    // Reached only for a null or empty series; if stop_run returns, the lookup gives 0.0.
    stop_run(error_already_printed);
    return true;
}

int find_interval(const elev_series& es, double x) {
    const int i = find_row_interval(es.xs, es.count, 0, x);
    if (i >= 0) return i;
    rt::print("Error: something is really messed up with your elevation series [%s].\n", es.name.c_str());
    return -1;
}

}  // namespace

elev_series& new_elev_series() { return elev_series_list.emplace_back(); }

int read_elev_series(std::FILE* in, const std::string& file_name) {
    std::string name;
    bool started = false;
    int status = read_series_head(in, elev_form, file_name, name, started);
    if (!started) return status;
    elev_series& es = new_elev_series();
    es.name = name;
    if (status == 1)
        status = read_series_rows(in, elev_form, file_name, es.name, parse_elev_row, es.xs, es.ys, es.count);
    // A refused block takes its half-filled entry off the list again, so no lookup by name can
    // find it.
    if (status < 0) {
        elev_series_list.pop_back();
        return -1;
    }
    return 1;
}

int read_elev_series_file(const std::string& file_name) {
    return read_series_file(file_name, series_kind, read_elev_series);
}

elev_series* find_elev_series(const std::string& name) {
    for (elev_series& es : elev_series_list) {
        // List order decides between names with the same beginning: "dam1" finds "dam10" if that
        // was added first.
        if (es.name.compare(0, name.size(), name) == 0) return &es;
    }
    return nullptr;
}

double elev_series_value(const elev_series* series, double x) {
    double value = 0.0;
    if (end_value(series, x, value)) return value;
    const int i = find_interval(*series, x);
    return i < 0 ? 0.0 : interpolate_rows(series->xs, series->ys, i, x);
}

double elev_series_step_value(const elev_series* series, double x) {
    double value = 0.0;
    if (end_value(series, x, value)) return value;
    const int i = find_interval(*series, x);
    // The y of row i is taken as it stands, without interpolation.
    return i < 0 ? 0.0 : series->ys[static_cast<std::size_t>(i)];
}

// Ends the life of every series, so pointers kept from find_elev_series, such as a structure's
// elev_curve, dangle afterwards.
void free_elev_series_list() { elev_series_list.clear(); }

}  // namespace zorva
