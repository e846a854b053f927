// Special mapping-table cards: the time-series index, the sediment size
// classes, the soil erosion properties and the Richards soil card (see
// map_table_special.h and map_table.h).
#include "model/input/map_table_special.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "common/number_read.h"
#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/model_state.h"
#include "model/core/time_series.h"
#include "model/input/map_table.h"
#include "model/input/map_table_file.h"
#include "model/input/soil_tables.h"

namespace zorva {

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

// The next word from `pos` (blank, tab and comma separate; double quotes hold
// blanks and are dropped), whole whatever its length.
std::string word_from(const std::string& line, std::size_t pos) {
    while (pos < line.size() && is_separator(line[pos])) ++pos;
    // `pos` must not lie beyond the end of the line, or substr throws; a line with nothing left
    // gives an empty word. An unclosed quote takes the rest of the line.
    if (pos < line.size() && line[pos] == '"') {
        const std::size_t close = line.find('"', pos + 1);
        return line.substr(pos + 1, (close == std::string::npos ? line.size() : close) - pos - 1);
    }
    std::size_t end = pos;
    while (end < line.size() && !is_separator(line[end])) ++end;
    return line.substr(pos, end - pos);
}

// `done` counts the complete rows before the end. The result is false so that callers can return
// it directly, as 0 where they give an int.
bool table_ends_early(const table_file& f, int done, int n) {
    refuse_input("Error: mapping table file %s ends after %d of the %d rows of a table.\n", f.name.c_str(), done, n);
    return false;
}

// One TIME_SERIES_INDEX row into the index; false (refused) when its ID does not read.
bool add_ts_index_row(const table_file& f, const std::string& line) {
    long id = 0;
    std::size_t used = 0;
    // The ID has a fixed field of six characters and the name is looked for after it: with "12
    // rain" the ID is 12 and the name rain. A seventh digit would fall into the name.
    const std::string_view field = std::string_view(line).substr(0, 6);
    if (!rt::read_integer(field, id, used) || id < INT32_MIN || id > INT32_MAX) {
        refuse_input("Error: the ID \"%.*s\" on line %d of the TIME_SERIES_INDEX table in mapping table file %s is "
                     "not an integer.\n",
                     static_cast<int>(field.size()), field.data(), f.line_no, f.name.c_str());
        return false;
    }
    const std::string name = line.size() > 6 ? word_from(line, 6) : std::string();
    // The series is looked up now, while the row is read. The list ends up in reverse file order.
    ts_index_list.push_front({static_cast<int>(id), find_time_series(name)});
    return true;
}

}  // namespace

int read_time_series_index(const std::string& table_path) {
    // Set before anything is read, so a failed attempt also counts and read_soil_erosion_table
    // does not start a second one.
    ts_index_read = 1;
    table_file f = open_table_or_report(table_path);
    if (!f.is_open()) return 0;
    std::string map_file;
    find_map_table_card(f, mt_card_time_series_index, map_file);
    const int n = read_num_ids(f);
    // A count of 0 can also come from a refused line, so the fatal code must be tested before 0 is
    // taken as an empty index.
    if (err_rec.fatal) return 0;
    if (n <= 0) return 1;
    skip_card_lines(f);
    std::string line;
    for (int k = 0; k < n; ++k) {
        if (!table_line(f, line, mt_row_line_limit)) return err_rec.fatal ? 0 : table_ends_early(f, k, n);
        if (!add_ts_index_row(f, line)) return 0;
    }
    return 1;
}

bool read_sediments_table(const std::string& table_path, sediment_classes& classes) {
    table_file f = open_table_or_report(table_path);
    if (!f.is_open()) return false;
    const int n = find_sediments_card(f) ? read_num_sed(f) : 0;
    // Set before the returns below, so a missing card or a negative count leaves the caller with 0
    // classes.
    classes.count = n > 0 ? n : 0;
    if (err_rec.fatal) return false;
    if (n <= 0) return true;
    // One slot more than the count, because classes are numbered 1 to n; slot 0 stays unused.
    const auto size = static_cast<std::size_t>(n) + 1;
    classes.specific_gravity.assign(size, 0.0);
    classes.diameter_mm.assign(size, 0.0);
    classes.output_names.assign(size, std::string());
    std::string line;
    // Passes exactly one column-header line. Its result needs no test: after a refusal the first
    // row read below fails too, and the fatal code is seen there.
    table_line(f, line, mt_keyword_line_limit);
    for (int k = 1; k <= n; ++k) {
        if (!table_line(f, line, mt_row_line_limit)) return err_rec.fatal ? false : table_ends_early(f, k - 1, n);
        // The first 40 characters of a row are not read. Specific gravity, diameter and output
        // name follow in that order, so the three reads must keep it.
        std::string rest = line.size() > 40 ? line.substr(40) : std::string();
        const auto slot = static_cast<std::size_t>(k);
        next_double(rest, classes.specific_gravity[slot]);
        next_double(rest, classes.diameter_mm[slot]);
        classes.output_names[slot] = word_from(rest, 0);
    }
    return true;
}

int read_soil_erosion_table(model_state& state, const std::string& table_path, const soil_erosion_columns& out,
                            int expected_classes) {
    // The time-series index must be loaded before the rows of this table are read.
    if (!ts_index_read && !read_time_series_index(table_path)) return 0;
    table_file f = open_table_or_report(table_path);
    if (!f.is_open()) return 0;
    std::string map_file;
    const int n = find_map_table_card(f, mt_card_soil_erosion_props, map_file) ? read_num_ids(f) : 0;
    if (err_rec.fatal) return 0;
    // An absent card and a count of 0 both stop the run here, whereas read_sediments_table accepts
    // them as no classes.
    if (n <= 0) {
        stop_run(error_code::map_table_no_entries);
        return 0;
    }
    const int m = read_num_sed(f);
    // The class count sets the row width, so it must match exactly. With 3 classes a row has 8 + 3
    // = 11 values, and columns 9 to 11 are the class fractions.
    if (m != expected_classes) {
        stop_run(error_code::sediment_class_count, {}, {}, expected_classes, m);
        return 0;
    }
    skip_card_lines(f);
    table_rows rows;
    if (!read_table_rows(f, n, 8 + m, rows, "SOIL_EROSION_PROPS")) return 0;
    array2d<int> ids;
    if (!read_named_index_map(state, map_file, ids, rows.largest_id)) return 0;
    std::vector<double> by_id;
    for (int k = 1; k <= 8; ++k) {
        // A null column pointer means the caller does not want that property; its values are read
        // but not spread to cells.
        if (!out.columns[static_cast<std::size_t>(k - 1)]) continue;
        table_column_by_id(rows, k, by_id);
        scatter_by_id(state, ids, by_id, *out.columns[static_cast<std::size_t>(k - 1)]);
    }
    if (!out.sed_fract) return 1;
    array1d<double> cells;
    cells.assign_zero(static_cast<std::size_t>(state.grid.ncells));
    // Row k of sed_fract takes class k from column 8 + k. Classes beyond its rows and cells beyond
    // its columns are left out, which keeps the writes inside the array.
    for (int k = 1; k <= m && static_cast<std::size_t>(k) <= out.sed_fract->rows(); ++k) {
        table_column_by_id(rows, 8 + k, by_id);
        scatter_by_id(state, ids, by_id, cells);
        double* row = (*out.sed_fract)[k];
        const int last = std::min(state.grid.ncells, static_cast<int>(out.sed_fract->cols()));
        for (int c = 1; c <= last; ++c) row[c] = cells[c];
    }
    return 1;
}

int read_richards_soil_table(model_state& state, const std::string& table_path, int variant) {
    table_file f = open_table_or_report(table_path);
    if (!f.is_open()) return 0;
    const int card = variant == 1 ? mt_card_richards_brooks : mt_card_richards_havercamp;
    std::string map_file;
    if (!find_map_table_card(f, card, map_file)) {
        // The search may already have failed on a refused line; that first error is then kept.
        if (!err_rec.fatal) stop_run(error_code::map_table_no_entries);
        return 0;
    }
    // The reader goes on from the line after the card through the bare file pointer, so `f` must
    // stay open until it returns and its line count no longer follows.
    return read_soil_table(f.fp.get(), table_path.c_str(), true, state);
}

std::string find_richards_index_map(const std::string& table_path, int variant) {
    // Uses the opener that does not report, so a file that does not open just gives an empty name.
    table_file f = open_table_file(table_path);
    std::string map_file;
    const int card = variant == 1 ? mt_card_richards_brooks : mt_card_richards_havercamp;
    find_map_table_card(f, card, map_file);
    return map_file;
}

}  // namespace zorva
