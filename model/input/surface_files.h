// Readers of the overland lake file, the low-spot file and the wetland card of
// the mapping table. Called by the surface readers (dike map, overland lakes,
// wetlands).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "model/core/surface_records.h"

namespace zorva {

struct model_state;

// Fills lakes[1..expected] from the LAKE cards of `in` (named `file_name` in
// messages); kind 1 = overland. Failures are reported and stop the run.
void read_lake_file(std::vector<lake_row>& lakes, std::FILE* in, const std::string& file_name, int kind,
                    int expected);

// 0 when the line's first word is LAKE (SPOT) in any case, 1 otherwise; the
// leading blanks and the first word are removed from the line either way.
int is_lake_card(std::string& line);
int is_spot_card(std::string& line);

// Creates and fills lowspots[1..nlowspots] from the SPOT cards of `in`.
void read_lowspot_file(std::FILE* in, const std::string& file_name, std::vector<low_spot>& lowspots,
                       int& nlowspots);

// Reads the WETLAND_PROPERTIES card and its index map into the wetland records
// and wetland_id.
void read_wetland_table(model_state& state, const std::string& table_path);

}  // namespace zorva
