// Soil tables of the layered Green-Ampt and Richards methods: the class
// records, the node layout of each class and the node count of each cell's
// soil column. Called by the soil readers and the Richards set-up.
#pragma once

#include <cstdio>

#include "model/core/soil_slots.h"

namespace zorva {

struct model_state;

// Multi-layered Green-Ampt table from the open soil-layer file `in`, named
// `file_name` in messages, into state.soil_types. A class number outside
// 0..150 is refused (code 4000, reported). Returns false on refusal.
bool read_layered_soil_table(std::FILE* in, const char* file_name, model_state& state);

// Richards table from `in`, positioned at the table: the soil-layer file, or
// the Richards card block of the mapping-table file (`from_mapping_table`).
// Fills the class records, the node tables, cell_soil_nodes and cell_wt_node
// (and, from the soil-layer file in a long-term run, the cell's albedo,
// vheight, tcoeff and canopy). Returns the largest cell_soil_nodes plus 2, or
// 0 after a refusal (class number outside 0..150, node spacing 0, a layer
// node count out of range, a mapping table line shorter than column 88, a
// soil-map class outside 0..150 or absent from the table; code 4000, reported).
int read_soil_table(std::FILE* in, const char* file_name, bool from_mapping_table, model_state& state);

}  // namespace zorva
