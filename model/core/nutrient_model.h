// The nutrient record of a run: created zeroed by the project file's NUTRIENTS
// card and owned by the option record, filled by the nutrient cards, read by
// the nutrient set-up and outputs. Its summary file is opened by the set-up;
// its species storage is allocated by model/transport/nutrient_species.h.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "model/core/aquatic_env.h"
#include "model/core/aquatic_species.h"
#include "model/core/file_handle.h"
#include "model/core/model_arrays.h"
#include "model/core/nutrient_output_files.h"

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
    aq_env_record aq_env;      // what that file gives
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
    // The species' concentration and mass at the outlet, as the hydrographs print them.
    std::array<double, nutrient_species_count> hyd_conc{}, hyd_mass{};
    nutrient_output_files species_files;  // overland datasets and stream link/node files

    // Overland species storage (alloc_ov_species_set). ov_depth_ref is the
    // run state's per-cell overland depth, not owned.
    int ncells = 0;
    double cell_size = 0.0;
    const array1d<double>* ov_depth_ref = nullptr;
    std::array<ov_aquatic_species, nutrient_species_count> ov_species{};
    std::array<ov_aquatic_species*, nutrient_species_count> ov_species_table{};
    array1d<double> ov_doc, ov_doc_foc, ov_dispersion;  // quantities 10, 11, 12 by cell
    array1d<int> ov_cell_table;

    // Stream species storage (alloc_stream_species_set): [node][link] arrays.
    // The channel depth and area arrays are the run state's, not owned.
    const array2d<double>* st_yp_ref = nullptr;
    const array2d<double>* st_area_ref = nullptr;
    array2d<double> dissolvedOrganicCarbon, dissolvedOrganicCarbon_FOC, dispersion;
    std::array<stream_aquatic_species, nutrient_species_count> st_species{};
    std::array<stream_aquatic_species*, nutrient_species_count> st_species_table{};
    array2d<int> st_node_table;  // [node 1..max_nodes][link 0..nlinks]
};

// One per-cell array of every overland species as a table of rows for a
// constituent table to borrow (row_array_attach_rows): entry j + 1 is element 0
// of species j's array, entry 0 is null. A row is null for a species not yet
// allocated.
inline std::array<double*, nutrient_species_count + 1> ov_species_rows(nutrient_model& n,
                                                                        array1d<double> ov_aquatic_species::*field) {
    std::array<double*, nutrient_species_count + 1> rows{};
    for (std::size_t j = 0; j < n.ov_species.size(); ++j) rows[j + 1] = (n.ov_species[j].*field).data();
    return rows;
}

}  // namespace zorva
