// The WELL_TABLE and WETLAND_PROPERTIES cards of the mapping-table file:
// well records handed to the groundwater wells, and wetland numbers and
// parameters by cell. Called by the groundwater and surface readers.
#include <vector>

#include "model/core/error_catalogue.h"
#include "model/core/error_record.h"
#include "model/core/model_state.h"
#include "model/core/time_series.h"
#include "model/input/map_table.h"
#include "model/input/map_table_file.h"
#include "model/core/process_memory.h"
#include "model/input/map_table_special.h"
#include "model/input/surface_files.h"
#include "model/process/groundwater_wells.h"

namespace zorva {

std::list<well_rec>& well_list() { return kept<std::list<well_rec>>(kept_store::wells); }

namespace {

// Opens the table file and reads the card's rows and index map; cells without
// a well or wetland hold ID 0.
bool read_id_card(model_state& state, const std::string& table_path, int card, table_rows& rows,
                  array2d<int>& ids) {
    table_file f = open_table_or_report(table_path);
    if (!f.is_open()) return false;
    return read_card_block(state, f, card, 0, nullptr, rows, ids, 0);
}

well_rec well_from_row(const table_rows& rows, std::size_t k) {
    well_rec w;
    w.id = rows.ids[k];
    w.type = static_cast<int>(rows.value(k, 1));
    if (rows.value(k, 1) == 0.0) w.rate = rows.value(k, 2);
    else w.series_id = static_cast<int>(rows.value(k, 2));
    return w;
}

// Numbers the distinct IDs of the watershed cells (ID 0: no wetland) in the
// order they first appear, row by row; gives the count and the largest ID.
int number_wetland_ids(const model_state& s, const array2d<int>& ids, std::vector<int>& number, int& largest) {
    largest = 0;
    for (int r = 1; r <= s.grid.rows; ++r)
        for (int c = 1; c <= s.grid.cols; ++c)
            if (s.grid.cell_number[r][c] != 0 && ids[r][c] > largest) largest = ids[r][c];
    number.assign(static_cast<std::size_t>(largest) + 1, 0);
    int count = 0;
    for (int r = 1; r <= s.grid.rows; ++r) {
        for (int c = 1; c <= s.grid.cols; ++c) {
            const int id = ids[r][c];
            if (s.grid.cell_number[r][c] != 0 && id > 0 && number[static_cast<std::size_t>(id)] == 0)
                number[static_cast<std::size_t>(id)] = ++count;
        }
    }
    return count;
}

wetland_rec wetland_from_row(const table_rows& rows, std::size_t k) {
    constexpr double scale[7] = {1000.0, 1000.0, 86400.0, 1000.0, 86400.0, 86400.0, 1.0};
    wetland_rec w;
    for (int j = 0; j < 7; ++j) w.values[static_cast<std::size_t>(j)] = rows.value(k, j + 1) / scale[j];
    return w;
}

}  // namespace

int read_well_table(model_state& state, const std::string& table_path) {
    if (!ts_index_read && !read_time_series_index(table_path)) return 0;
    table_rows rows;
    array2d<int> ids;
    if (!read_id_card(state, table_path, mt_card_well_table, rows, ids)) return 0;
    for (std::size_t k = 0; k < rows.ids.size(); ++k) well_list().push_front(well_from_row(rows, k));
    wells_from_map(ids, state.grid.cell_number, state.grid.rows, state.grid.cols);
    return err_rec.fatal ? 0 : 1;
}

void read_wetland_table(model_state& state, const std::string& table_path) {
    model_state& s = state;
    table_rows rows;
    array2d<int> ids;
    if (!read_id_card(s, table_path, mt_card_wetland_properties, rows, ids)) return;
    std::vector<int> number;
    int largest = 0;
    const int distinct = number_wetland_ids(s, ids, number, largest);
    const int n = static_cast<int>(rows.ids.size());
    if (distinct != n) {
        stop_run(error_code::wetland_id_count, {}, {}, distinct, n);
        return;
    }
    s.overland.nwetlands = n;
    if (largest > max_wetland_id) {
        stop_run(error_code::too_many_wetland_ids);
        return;
    }
    s.overland.wetland_props.assign(static_cast<std::size_t>(largest) + 1, wetland_rec{});
    for (std::size_t k = 0; k < rows.ids.size(); ++k) {
        const int id = rows.ids[k];
        const int w = id <= largest ? number[static_cast<std::size_t>(id)] : 0;
        if (w > 0) s.overland.wetland_props[static_cast<std::size_t>(w)] = wetland_from_row(rows, k);
    }
    int cell = 0;
    for (int r = 1; r <= s.grid.rows; ++r)
        for (int c = 1; c <= s.grid.cols; ++c)
            if (s.grid.cell_number[r][c] != 0 && ++cell < static_cast<int>(s.overland.wetland_id.extent()))
                s.overland.wetland_id[cell] = number[static_cast<std::size_t>(ids[r][c])];
}

}  // namespace zorva
