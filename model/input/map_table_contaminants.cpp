// The CONTAMINANT_TRANSPORT card of the mapping-table file: per contaminant
// its names, rain concentration and six per-cell values from its own index
// map. Called by the overland contaminant set-up.
#include <string>

#include "common/print_format.h"
#include "model/core/checked_array.h"
#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/line_reader.h"
#include "model/core/model_state.h"
#include "model/input/map_table.h"
#include "model/input/map_table_file.h"
#include "model/input/map_table_special.h"

namespace zorva {

namespace {

struct contaminant_read {
    model_state& s;
    table_file& f;
    const index_map_list& maps;
    contaminant_table& names;
};

bool fail_tables() {
    stop_run(error_code::contaminant_tables);
    return false;
}

// Description, map name (quotes kept) and output name of a name line.
bool split_names(contaminant_read& r, int k, std::string& map_name) {
    std::string line, part;
    if (!table_line(r.f, line, mt_row_line_limit)) return err_rec.fatal ? false : fail_tables();
    std::string* out[3] = {&r.names.descriptions[static_cast<std::size_t>(k)], &map_name,
                           &r.names.output_names[static_cast<std::size_t>(k)]};
    for (int j = 0; j < 3; ++j) {
        split_quoted(line, part);
        if (j != 1) strip_all_quotes(part);
        if (part.size() > max_contaminant_name_length) {
            refuse_input("Error: a name on line %d of mapping table file %s is longer than %zu characters.\n",
                         r.f.line_no, r.f.name.c_str(), max_contaminant_name_length);
            return false;
        }
        *out[j] = part;
    }
    return true;
}

// The rain concentration of contaminant k, then its count. A missing
// PRECIP_CONC line leaves the contaminant's own slot 0; when the line in its
// place is the count line, it is taken as such.
int read_conc_and_count(contaminant_read& r, int k) {
    std::string line, word;
    if (!table_line(r.f, line, mt_row_line_limit)) return 0;
    if (map_table_card_id(line) == mt_card_precip_conc) {
        double v = 0.0;
        next_word(word, line);
        next_double(line, v);
        r.names.precip_conc[static_cast<std::size_t>(k)] = v;
        return read_num_ids(r.f);
    }
    rt::print("Error in reading the precip concentration of constituent #%d\n", k);
    if (map_table_card_id(line) == 37) return count_of_line(line, "NUM_IDS");
    return read_num_ids(r.f);
}

// Value columns 1..6 by ID to the contaminant's row of each column.
void scatter_rows(contaminant_read& r, int k, const table_rows& rows, const array2d<int>& ids) {
    array1d<double> cells;
    cells.assign_zero(static_cast<std::size_t>(r.s.grid.ncells));
    std::vector<double> by_id;
    for (int j = 1; j <= contaminant_columns; ++j) {
        table_column_by_id(rows, j, by_id);
        scatter_by_id(r.s, ids, by_id, cells);
        double* row = r.names.columns[static_cast<std::size_t>(j - 1)][k];
        for (int c = 1; c <= r.s.grid.ncells; ++c) row[c] = cells[c];
    }
}

bool read_contaminant(contaminant_read& r, int k) {
    std::string map_name;
    if (!split_names(r, k, map_name)) return false;
    const int n = read_conc_and_count(r, k);
    if (err_rec.fatal) return false;
    const index_map_entry* map = find_index_map(r.maps, map_name);
    if (!map) return fail_tables();
    if (n <= 0) return true;
    skip_card_lines(r.f);
    table_rows rows;
    const std::string table = "CONTAMINANT_TRANSPORT, contaminant " + std::to_string(k);
    if (!read_table_rows(r.f, n, contaminant_columns, rows, table)) return false;
    array2d<int> ids;
    if (!read_named_index_map(r.s, map->file, ids, rows.largest_id)) return false;
    scatter_rows(r, k, rows, ids);
    return true;
}

// Names, rain concentrations and columns for n contaminants.
void make_room(const model_state& s, contaminant_table& names, int n) {
    const auto size = static_cast<std::size_t>(n) + 1;
    names.count = n;
    names.descriptions.assign(size, std::string());
    names.output_names.assign(size, std::string());
    names.precip_conc.assign(size, 0.0);
    for (array2d<double>& column : names.columns)
        column.assign_zero(static_cast<std::size_t>(n), static_cast<std::size_t>(s.grid.ncells));
}

}  // namespace

int read_contaminant_table(model_state& state, const std::string& table_path, contaminant_table& names) {
    table_file f = open_table_or_report(table_path);
    if (!f.is_open()) return 0;
    index_map_list maps;
    std::string line;
    bool have = false;
    if (!read_table_head(f, mapping_table_kind, maps, line, have)) return f.refused ? 0 : fail_tables();
    while (have && map_table_card_id(line) != mt_card_contaminant_transport)
        have = table_line(f, line, mt_row_line_limit);
    if (!have) return err_rec.fatal ? 0 : fail_tables();
    const int n = read_num_contam(f);
    if (n < 0) {
        refuse_input("Error: the contaminant count %d on line %d of mapping table file %s is negative.\n", n,
                     f.line_no, f.name.c_str());
        return 0;
    }
    contaminant_read r{state, f, maps, names};
    make_room(state, names, n);
    for (int k = 1; k <= n; ++k) {
        if (!read_contaminant(r, k)) return 0;
    }
    return 1;
}

}  // namespace zorva
