// Readers of the mapping-table file that other readers call: one generic card
// turned into per-cell values (the row reader, the index map and the scatter
// it is built from), the Richards soil card and the well table.
// Called by the surface, soil and groundwater readers.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "model/core/model_arrays.h"

namespace zorva {

struct model_state;
struct table_file;

// Card code of a mapping-table line (0 when it begins with no card word).
int map_table_card_id(const std::string& line);
// The card word of a card code ("" for a code no word has).
const char* map_table_card_word(int code);
// Reads lines while they begin with a card word and consumes the first that
// does not (the column-header line); gives the end-of-file flag afterwards.
int skip_card_lines(std::FILE* in);

// Card codes of the mapping-table file.
inline constexpr int mt_card_roughness = 1;
inline constexpr int mt_card_interception = 2;
inline constexpr int mt_card_retention = 3;
inline constexpr int mt_card_green_ampt_infiltration = 4;
inline constexpr int mt_card_green_ampt_initial_soil_moisture = 5;
inline constexpr int mt_card_richards_havercamp = 6;
inline constexpr int mt_card_richards_brooks = 7;
inline constexpr int mt_card_evapotranspiration = 8;
inline constexpr int mt_card_sediments = 9;
inline constexpr int mt_card_soil_erosion_props = 10;
inline constexpr int mt_card_contaminant_transport = 11;
inline constexpr int mt_card_wetland_properties = 12;
inline constexpr int mt_card_overland_boundary = 14;
inline constexpr int mt_card_time_series_index = 15;
inline constexpr int mt_card_well_table = 16;
inline constexpr int mt_card_groundwater = 17;
inline constexpr int mt_card_area_reduction = 18;
inline constexpr int mt_card_kvt_n = 19;
inline constexpr int mt_card_kvt_p = 20;
inline constexpr int mt_card_kvt_c = 21;
inline constexpr int mt_card_kvt_oth = 22;
inline constexpr int mt_card_dispersion = 23;
inline constexpr int mt_card_precip_conc = 50000;

// Values per row that the generic reader takes for a card (0 for codes
// outside 1..23).
int map_table_value_count(int card);

// Destinations for value columns 1..6 of a card; nullptr for a column not wanted.
using map_table_columns = std::array<array1d<double>*, 6>;

// Reads one generic card of the table file `table_path` and gives each
// watershed cell the values of its class. Fills state.grid_north..map_cols
// from the index map. 1 on success, 0 on a failure it reported.
int read_map_table(model_state& state, const std::string& table_path, int card,
                   const map_table_columns& columns, int nconstituents = 0, double* precip_conc = nullptr);

// The rows of one card block: IDs and values in file order.
struct table_rows {
    int nvalues = 0;
    std::vector<int> ids;
    std::vector<double> values;  // ids.size() x nvalues
    int largest_id = 0;
    double value(std::size_t row, int column) const {
        return values[row * static_cast<std::size_t>(nvalues) + static_cast<std::size_t>(column - 1)];
    }
};

// Reads the next line as a table row: the ID from columns 1-6, `nvalues`
// values from column 87. 1 when the ID and every value were read; 0 when the
// row ends early (missing values stay 0.0, warned of) or at the end of the
// file. Text before column 87 that runs on into it is warned of. An ID that
// does not read or is below 1, or a value word that is not a number, is
// refused (fatal code). Messages name the file, the line and `f.table`.
int read_table_row(table_file& f, int& id, double* values, int nvalues);
// Reads n rows of the table `table` (its card word, for messages); a table
// that ends before its n rows is refused. False when refused.
bool read_table_rows(table_file& f, int n, int nvalues, table_rows& rows, const std::string& table);

// Column `column` (1-based) of the rows, indexed by ID 0..largest (0.0 for IDs
// that no row gives; a later row of an ID replaces an earlier one).
void table_column_by_id(const table_rows& rows, int column, std::vector<double>& by_id);

// Reads the index map from `in` into `ids` ([1..rows][1..cols], 0 outside the
// watershed), checking every watershed cell's ID against 1..largest_id. The
// six header values go to the state's grid-header fields. Failures are
// reported at once (catalogue codes 70-74, or a refusal for an ID below
// `min_id` or a value that is not an integer); false then. Generic cards need
// an ID of at least 1 in every watershed cell; the well and wetland maps mark
// cells without a well or wetland with 0.
bool read_index_map(model_state& state, std::FILE* in, const std::string& name, array2d<int>& ids,
                    int largest_id, int min_id = 1);

// Opens the index map `map_file` (code 65, reported, when it does not open)
// and reads it as read_index_map does.
bool read_named_index_map(model_state& state, const std::string& map_file, array2d<int>& ids, int largest_id,
                          int min_id = 1);

// Gives each watershed cell, in cell-number order, the value of its ID.
void scatter_by_id(const model_state& state, const array2d<int>& ids, const std::vector<double>& by_id,
                   array1d<double>& out);

// Reads the rain-concentration line of a card into conc[1..n] and drops the
// column-header line after it; another line is dropped and nothing stored.
void read_precip_conc(table_file& f, int n, double* conc);

// Positions the table file after the Richards card of `variant` (1 Brooks-Corey,
// 2 Havercamp) and reads it with read_soil_table; gives its result.
int read_richards_soil_table(model_state& state, const std::string& table_path, int variant);
// The index-map file name of the Richards card of `variant`; empty when the
// card or its map name is not found.
std::string find_richards_index_map(const std::string& table_path, int variant);

// Reads the WELL_TABLE card and its index map and builds the well instances.
int read_well_table(model_state& state, const std::string& table_path);

}  // namespace zorva
