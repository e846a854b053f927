// The records the mapping-table readers hand to the transport set-up: the
// size classes of the SEDIMENTS block, the columns of SOIL_EROSION_PROPS and
// the contaminants of CONTAMINANT_TRANSPORT. Filled by read_transport_tables
// (model/input/transport_tables_read.h), taken by setup_transport
// (transport_lifecycle.h).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "model/core/model_arrays.h"

namespace zorva {

// Sediment size classes of the SEDIMENTS card, 1-based (entry 0 unused).
struct sediment_classes {
    int count = 0;
    std::vector<double> specific_gravity;
    std::vector<double> diameter_mm;
    std::vector<std::string> output_names;
};

// SOIL_EROSION_PROPS: value columns 1..8 by cell (capacity coefficient and
// exponent, critical stream power, splash, detachment coefficient, exponent
// and critical shear, capacity factor), and the soil fraction of each size
// class at [class][cell].
inline constexpr int soil_erosion_columns_count = 8;
struct soil_erosion_props {
    std::array<array1d<double>, soil_erosion_columns_count> columns;
    array2d<double> soil_fraction;
};

// CONTAMINANT_TRANSPORT: per contaminant 1..count its names, rain
// concentration (0.0 without PRECIP_CONC) and six per-cell columns at
// [column][contaminant][cell]: dispersion, decay, uptake rate, soil-store
// mass, groundwater concentration, initial concentration.
inline constexpr int contaminant_columns = 6;
inline constexpr std::size_t max_contaminant_name_length = 299;
struct contaminant_table {
    int count = 0;
    std::vector<std::string> descriptions;
    std::vector<std::string> output_names;
    std::vector<double> precip_conc;
    std::array<array2d<double>, contaminant_columns> columns;
};

// What the readers found for the transport set-up.
struct transport_tables {
    sediment_classes classes;      // with soil erosion on
    soil_erosion_props erosion;    // likewise
    bool contaminants_read = false;
    contaminant_table contaminants;  // when the project's contaminants come from the table
};

}  // namespace zorva
