// One generic card of the mapping-table file turned into per-cell values: the
// card's rows, the index map it names and the scatter of each value column
// over the watershed cells. Called by the surface, soil, evapotranspiration
// and groundwater readers and by the overland nutrient set-up.
#include <algorithm>
#include <array>
#include <string_view>

#include "common/number_read.h"
#include "common/print_format.h"
#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/model_state.h"
#include "model/core/time_series.h"
#include "model/input/map_table.h"
#include "model/input/map_table_file.h"
#include "model/input/map_table_special.h"

namespace zorva {

namespace {

// Values per row by card code 1..23.
constexpr std::array<int, 24> value_counts = {0, 1, 2, 1, 6, 1, 9, 11, 5, 0, 8, 6, 7, 0,
                                              2, 1, 3, 2, 1, 4, 3, 2, 3, 1};

constexpr std::size_t id_columns = 6;
constexpr std::size_t first_value_column = 86;  // column 87, 0-based

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool refuse_row(const table_file& f, const char* what, std::string_view word) {
    refuse_input("Error: the %s \"%.*s\" on line %d of mapping table file %s (table %s) is not %s.\n",
                 what, static_cast<int>(word.size()), word.data(), f.line_no, f.name.c_str(), f.table.c_str(),
                 what[0] == 'I' ? "an integer of at least 1" : "a number");
    return false;
}

// The values begin at column 87 whatever the text before them: say so when
// that text runs on into column 87 (a long description gives its tail as the
// first value and shifts the rest).
void warn_text_into_values(const table_file& f, const std::string& line) {
    if (line.size() <= first_value_column || is_blank(line[first_value_column - 1]) ||
        is_blank(line[first_value_column]))
        return;
    rt::print("Warning: on line %d of mapping table file %s (table %s) the text before column 87 runs on into "
              "column 87, where the values begin; they are read from column 87 on.\n",
              f.line_no, f.name.c_str(), f.table.c_str());
}

// A row that ends before its values: what was read is kept, the rest is 0.
void warn_short_row(const table_file& f, int read, int wanted) {
    rt::print("Warning: line %d of mapping table file %s (table %s) holds %d of its %d values from column 87 "
              "on; the missing values are 0.\n",
              f.line_no, f.name.c_str(), f.table.c_str(), read, wanted);
}

// The ID from columns 1-6 alone; false (refused) when it does not read or is below 1.
bool read_row_id(table_file& f, const std::string& line, int& id) {
    const std::string_view field = std::string_view(line).substr(0, id_columns);
    long v = 0;
    std::size_t used = 0;
    if (!rt::read_integer(field, v, used) || v < 1 || v > 1000000000L) return refuse_row(f, "ID", field);
    id = static_cast<int>(v);
    return true;
}

}  // namespace

int map_table_value_count(int card) {
    return card >= 1 && card <= 23 ? value_counts[static_cast<std::size_t>(card)] : 0;
}

int read_table_row(table_file& f, int& id, double* values, int nvalues) {
    std::string line;
    if (!table_line(f, line, mt_row_line_limit)) return 0;
    if (!read_row_id(f, line, id)) return 0;
    warn_text_into_values(f, line);
    std::size_t pos = first_value_column;
    for (int k = 0; k < nvalues; ++k) {
        while (pos < line.size() && is_blank(line[pos])) ++pos;
        if (pos >= line.size()) {
            warn_short_row(f, k, nvalues);
            return 0;
        }
        std::size_t end = pos;
        while (end < line.size() && !is_blank(line[end])) ++end;
        const std::string_view word = std::string_view(line).substr(pos, end - pos);
        if (!rt::parse_decimal(word, values[k])) {
            refuse_row(f, "value", word);
            return 0;
        }
        pos = end;
    }
    return 1;
}

bool read_table_rows(table_file& f, int n, int nvalues, table_rows& rows, const std::string& table) {
    f.table = table;
    rows.nvalues = nvalues;
    // Rows grow as they are read: the count line alone never sizes the tables.
    rows.ids.clear();
    rows.values.clear();
    rows.largest_id = 0;
    for (int k = 0; k < n; ++k) {
        const int before = f.line_no;
        int id = 0;
        rows.values.resize(rows.values.size() + static_cast<std::size_t>(nvalues), 0.0);
        read_table_row(f, id, rows.values.data() + static_cast<std::ptrdiff_t>(k) * nvalues, nvalues);
        rows.ids.push_back(id);
        if (err_rec.fatal) return false;
        if (f.line_no == before) {
            refuse_input("Error: mapping table file %s ends after %d of the %d rows of a table.\n", f.name.c_str(), k,
                         n);
            return false;
        }
        if (id > rows.largest_id) rows.largest_id = id;
    }
    return true;
}

void table_column_by_id(const table_rows& rows, int column, std::vector<double>& by_id) {
    by_id.assign(static_cast<std::size_t>(rows.largest_id) + 1, 0.0);
    for (std::size_t k = 0; k < rows.ids.size(); ++k) {
        by_id[static_cast<std::size_t>(rows.ids[k])] = rows.value(k, column);
    }
}

void read_precip_conc(table_file& f, int n, double* conc) {
    std::string line;
    if (!table_line(f, line, mt_row_line_limit)) return;
    if (map_table_card_id(line) != mt_card_precip_conc) return;
    std::string word;
    next_word(word, line);
    for (int k = 1; k <= n; ++k) {
        double v = 0.0;
        next_double(line, v);
        conc[k] = v;
    }
    table_line(f, line, mt_keyword_line_limit);
}

namespace {

// The card's block up to its rows: card line, count line and the lines before
// the rows. The count, or 0 when the card or the count is missing.
int position_on_rows(table_file& f, int card, std::string& map_file, int nconstituents, double* precip_conc) {
    int n = 0;
    if (find_map_table_card(f, card, map_file)) n = read_num_ids(f);
    if (nconstituents > 0 && precip_conc) read_precip_conc(f, nconstituents, precip_conc);
    else skip_card_lines(f);
    return n;
}

}  // namespace

bool read_card_block(model_state& state, table_file& f, int card, int nconstituents, double* precip_conc,
                     table_rows& rows, array2d<int>& ids, int min_id) {
    std::string map_file;
    const int n = position_on_rows(f, card, map_file, nconstituents, precip_conc);
    if (err_rec.fatal) return false;
    if (n <= 0) {
        stop_run(error_code::map_table_no_entries);
        return false;
    }
    if (!read_table_rows(f, n, map_table_value_count(card), rows, map_table_card_word(card))) return false;
    return read_named_index_map(state, map_file, ids, rows.largest_id, min_id);
}

int read_map_table(model_state& state, const std::string& table_path, int card, const map_table_columns& columns,
                   int nconstituents, double* precip_conc) {
    if (!ts_index_read && !read_time_series_index(table_path)) return 0;
    table_file f = open_table_or_report(table_path);
    if (!f.is_open()) return 0;
    table_rows rows;
    array2d<int> ids;
    if (!read_card_block(state, f, card, nconstituents, precip_conc, rows, ids)) return 0;
    std::vector<double> by_id;
    const int nvalues = std::min(rows.nvalues, static_cast<int>(columns.size()));
    for (int k = 1; k <= nvalues; ++k) {
        array1d<double>* out = columns[static_cast<std::size_t>(k - 1)];
        if (!out) continue;
        table_column_by_id(rows, k, by_id);
        scatter_by_id(state, ids, by_id, *out);
    }
    return 1;
}

}  // namespace zorva
