// Readers of the mapping-table file that other readers call: one generic card
// turned into per-cell values, the Richards soil card and the well table.
// Called by the surface, soil and groundwater readers.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "model/core/model_arrays.h"

namespace zorva {

struct model_state;

// Card code of a mapping-table line (0 when it begins with no card word).
int map_table_card_id(const std::string& line);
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
inline constexpr int mt_card_overland_boundary = 14;
inline constexpr int mt_card_well_table = 16;
inline constexpr int mt_card_groundwater = 17;
inline constexpr int mt_card_area_reduction = 18;

// Destinations for value columns 1..6 of a card; nullptr for a column not wanted.
using map_table_columns = std::array<array1d<double>*, 6>;

// Reads one generic card of the table file `table_path` and gives each
// watershed cell the values of its class. Fills state.grid_north..map_cols
// from the index map. 1 on success, 0 on a failure it reported.
int read_map_table(model_state& state, const std::string& table_path, int card,
                   const map_table_columns& columns, int nconstituents = 0, double* precip_conc = nullptr);

// Positions the table file after the Richards card of `variant` (1 Brooks-Corey,
// 2 Havercamp) and reads it with read_soil_table; gives its result.
int read_richards_soil_table(model_state& state, const std::string& table_path, int variant);

// Reads the WELL_TABLE card and its index map and builds the well instances.
int read_well_table(model_state& state, const std::string& table_path);

}  // namespace zorva
