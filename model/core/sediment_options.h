// The sediment option record of the run state: transport capacity method,
// water properties, size-class count and output switches. Whether the run
// erodes at all is the card SOIL_EROSION, read where it lives
// (soil_erosion_given of the options' transport record, transport_options.h).
#pragma once

#include <array>
#include <string>

#include "model/core/file_handle.h"

namespace zorva {

struct sediment_options {
    int capacity_method = 0;
    double water_temp_c = 0.0;
    double water_kin_viscosity = 0.0;
    int nsed_classes = 0;
    int net_sed_volume_on = 0;
    int vol_sed_susp_on = 0;
    int max_sed_flux_on = 0;
    int nsed_mass_slots = 0;
    std::array<std::string, 7> sed_output_names;
    file_handle sed_output_fp;  // outlet sediment hydrograph
    // Sediment map files (cards MAX_SED_FLUX, NET_SED_VOLUME, VOL_SED_SUSP),
    // opened by the set-up and written on map passes.
    file_handle sed_flux_ds_fp, sed_volume_ds_fp, sed_susp_ds_fp;
};

}  // namespace zorva
