// Elevation series (see elev_series.h): the file reader, the linear and step
// lookups and the process-wide list.
#include "model/core/elev_series.h"

#include "common/number_read.h"
#include "common/print_format.h"
#include "model/core/error_record.h"
#include "model/core/series_rows.h"
#include "model/core/time_series.h"

namespace zorva {

std::list<elev_series> elev_series_list;

namespace {

constexpr const char* series_kind = "elevation";

bool is_end_line(const std::string& line) { return line.compare(0, 6, "END_ES") == 0; }

bool read_elev_series_rows(std::FILE* in, elev_series& es, const std::string& file_name) {
    std::string line;
    int status = 0;
    while ((status = read_series_line(in, line, max_series_line_length, series_kind, file_name)) == 1) {
        if (is_end_line(line)) break;
        const int row = es.count + 1;
        const std::vector<std::string> words = row_words(line);
        double x = 0.0;
        double y = 0.0;
        if (words.size() < 2 || !rt::parse_decimal(words[0], x) || !rt::parse_decimal(words[1], y)) {
            refuse_series_row("a blank or short row (x and y expected)", series_kind, es.name, row, file_name,
                              line);
            return false;
        }
        if (es.count > 0 && x < es.xs.back()) {
            refuse_series_row("an x smaller than the row before", series_kind, es.name, row, file_name, line);
            return false;
        }
        es.xs.push_back(x);
        es.ys.push_back(y);
        ++es.count;
    }
    return status >= 0;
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
        if (es.count == 1 || x <= es.xs.front()) {
            value = es.ys.front();
        } else if (x >= es.xs.back()) {
            value = es.ys.back();
        } else {
            return false;
        }
        return true;
    }
    stop_run(error_already_printed);
    return true;
}

int find_interval(const elev_series& es, double x) {
    for (int i = 0; i < es.count - 1; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (es.xs[k] <= x && x <= es.xs[k + 1]) return i;
    }
    rt::print("Error: something is really messed up with your elevation series [%s].\n", es.name.c_str());
    return -1;
}

}  // namespace

elev_series& new_elev_series() { return elev_series_list.emplace_back(); }

int read_elev_series(std::FILE* in, const std::string& file_name) {
    std::string line;
    int status = 0;
    while ((status = read_series_line(in, line, max_series_line_length, series_kind, file_name)) == 1) {
        if (line.compare(0, 8, "ZORVA_ES") == 0) break;
    }
    if (status <= 0) return status;
    elev_series& es = new_elev_series();
    status = read_series_line(in, line, max_series_line_length, series_kind, file_name);
    if (status == 1 && !series_name_from_line(line, es.name, series_kind, file_name)) status = -1;
    if (status < 0 || (status == 1 && !read_elev_series_rows(in, es, file_name))) {
        elev_series_list.pop_back();
        return -1;
    }
    return 1;
}

int read_elev_series_file(const std::string& file_name) { return read_series_file(file_name, series_kind, read_elev_series); }

elev_series* find_elev_series(const std::string& name) {
    for (elev_series& es : elev_series_list) {
        if (es.name.compare(0, name.size(), name) == 0) return &es;
    }
    return nullptr;
}

double elev_series_value(const elev_series* series, double x) {
    double value = 0.0;
    if (end_value(series, x, value)) return value;
    const int i = find_interval(*series, x);
    if (i < 0) return 0.0;
    const auto k = static_cast<std::size_t>(i);
    const double span = series->xs[k + 1] - series->xs[k];
    if (!(span > 0.0)) return series->ys[k + 1];
    const double f = (x - series->xs[k]) / span;
    return (1.0 - f) * series->ys[k] + f * series->ys[k + 1];
}

double elev_series_step_value(const elev_series* series, double x) {
    double value = 0.0;
    if (end_value(series, x, value)) return value;
    const int i = find_interval(*series, x);
    return i < 0 ? 0.0 : series->ys[static_cast<std::size_t>(i)];
}

void free_elev_series_list() { elev_series_list.clear(); }

}  // namespace zorva
