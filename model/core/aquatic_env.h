// The aquatic-environment part of the nutrient record: the environment ID of
// every cell, the names of the two ID maps and one block of parameter values
// for every ID. Filled by the aquatic-environment reader
// (model/input/aquatic_env.h); kept for the run, read by no process.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "model/core/model_arrays.h"

namespace zorva {

// Values of one ID's parameter block.
inline constexpr std::size_t aq_env_block_size = 52;
using aq_env_block = std::array<double, aq_env_block_size>;

struct aq_env_record {
    std::string ov_map_path;  // overland ID map (OV_MAP line)
    std::string st_map_path;  // stream map (ST_MAP line), named only
    int num_ids = 0;          // the NUM_IDS line
    std::vector<aq_env_block> id_params;  // blocks of IDs 0..num_ids, zeroed before reading
    int aq_ncells = 0;        // cells of the grid when the ID map was read
    array1d<int> cell_id;     // environment ID of each cell 1..aq_ncells
};

}  // namespace zorva
