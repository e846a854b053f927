// The per-species output files of the nutrient record: the four overland
// datasets and the four stream link/node files of each species, opened at
// start-up when the species' OUT_OV_... or OUT_ST_... card is given, written
// on map passes and closed with the record's other files.
#pragma once

#include <array>

#include "model/core/file_handle.h"

namespace zorva {

inline constexpr int nutrient_output_species = 10;

struct nutrient_output_files {
    // Overland datasets "<out_ov_file>.dcdt", ".dmdt", ".mass", ".conc".
    std::array<file_handle, nutrient_output_species> ov_dcdt_fp{}, ov_dmdt_fp{}, ov_mass_fp{}, ov_conc_fp{};
    // Stream link/node files "<out_st_file>.dmdt", ".dcdt", ".mass", ".conc".
    std::array<file_handle, nutrient_output_species> st_dmdt_fp{}, st_dcdt_fp{}, st_mass_fp{}, st_conc_fp{};
};

}  // namespace zorva
