// Mapping-table cards with forms of their own: the time-series index, the
// sediment size classes, the soil erosion properties, the wetlands and the
// contaminants (the Richards and well cards are in map_table.h). Called by the
// generic card reader, the surface readers and the transport set-up.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/core/model_arrays.h"
#include "model/transport/transport_tables.h"

namespace zorva {

struct model_state;
struct table_file;
struct table_rows;

// Builds the time-series index from the TIME_SERIES_INDEX card and sets
// ts_index_read. 1, or 0 when the file does not open (code 64) or a row is
// refused (its ID does not read, or the table ends before its rows).
int read_time_series_index(const std::string& table_path);

// The card's block up to and including its index map: count line, the lines
// before the rows (or the rain-concentration line), the rows and the index
// map. False after a reported failure (codes 65, 66, 70-74 or a refusal).
bool read_card_block(model_state& state, table_file& f, int card, int nconstituents, double* precip_conc,
                     table_rows& rows, array2d<int>& ids, int min_id = 1);

// Reads the SEDIMENTS card; a missing card or count leaves the count 0.
// False only after a reported failure.
bool read_sediments_table(const std::string& table_path, sediment_classes& classes);

// Destinations of SOIL_EROSION_PROPS: value columns 1..8 by cell, and the soil
// fraction of each size class k at [k][cell].
struct soil_erosion_columns {
    std::array<array1d<double>*, 8> columns{};
    array2d<double>* sed_fract = nullptr;
};
int read_soil_erosion_table(model_state& state, const std::string& table_path, const soil_erosion_columns& out,
                            int expected_classes);

// The contaminants of the CONTAMINANT_TRANSPORT card into the record: names,
// rain concentrations and the six per-cell columns. 1, or 0 after a reported
// failure.
int read_contaminant_table(model_state& state, const std::string& table_path, contaminant_table& table);

}  // namespace zorva
