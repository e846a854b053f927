// The nutrient record of a run: created zeroed by the project file's NUTRIENTS
// card and owned by the option record, filled by the nutrient cards, read by
// the nutrient set-up and outputs. Its summary file is opened by the set-up.
#pragma once

#include <array>
#include <string>

#include "model/core/file_handle.h"

namespace zorva {

inline constexpr int nutrient_species_count = 10;   // NO2 NO3 NH4 ON OP DP PO4 ALG CBOD DO
inline constexpr int ov_nutrient_quantities = 13;   // the ten species, DOC, its FOC, dispersion

// Where a quantity's initial values come from.
inline constexpr int nutrient_init_none = 0;
inline constexpr int nutrient_init_map = 1;
inline constexpr int nutrient_init_mapping_table = 2;
inline constexpr int nutrient_init_uniform = 3;

struct nutrient_model {
    std::string aq_env_file;   // aquatic-environment file (AQ_ENV)
    std::string ntr_sum_file;  // nutrient summary file (NTR_SUM)
    file_handle ntr_sum_fp;

    // Overland quantities 0-12: mode, map name (mode 1), uniform value (mode 3).
    std::array<int, ov_nutrient_quantities> ov_init_mode{};
    std::array<std::string, ov_nutrient_quantities> ov_init_file{};
    std::array<double, ov_nutrient_quantities> ov_init_value{};
    std::array<int, nutrient_species_count> out_ov_on{};
    std::array<std::string, nutrient_species_count> out_ov_file{};

    // Stream species 0-9.
    std::array<int, nutrient_species_count> st_init_mode{};
    std::array<std::string, nutrient_species_count> st_init_file{};
    std::array<double, nutrient_species_count> st_init_value{};
    std::array<int, nutrient_species_count> out_st_on{};
    std::array<std::string, nutrient_species_count> out_st_file{};

    // Nutrient hydrograph files.
    std::array<int, nutrient_species_count> out_hyd_on{};
    std::array<std::string, nutrient_species_count> out_hyd_file{};
    std::array<file_handle, nutrient_species_count> out_hyd_conc_fp{};  // "<name>.conc"
    std::array<file_handle, nutrient_species_count> out_hyd_mass_fp{};  // "<name>.mass"
};

}  // namespace zorva
