// The option record of the transport cards (sediment, contaminants and
// nutrients), a member of project_options filled by the card table and read
// directly by the transport set-up and steps.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace zorva {

struct nutrient_model;

// Longest file name or word value a card may carry.
inline constexpr std::size_t max_card_name_length = 127;

struct transport_options {
    transport_options();
    ~transport_options();
    transport_options(transport_options&&) noexcept;
    transport_options& operator=(transport_options&&) noexcept;

    int soil_erosion = 0;
    int soil_erosion_given = 0;
    std::string in_sed_loc;
    int in_sed_loc_given = 0;
    std::string vol_sed_susp;
    int vol_sed_susp_given = 0;
    std::string max_sed_flux;
    int max_sed_flux_given = 0;
    std::string net_sed_volume;
    int net_sed_volume_given = 0;
    std::string outlet_sed_flux;
    std::string out_sed_loc;
    double sand_size = 0.0;
    double silt_size = 0.0;
    double clay_size = 0.0;
    double water_temp = 0.0;
    double sed_porosity = 0.0;
    std::string soil_erodability;
    std::string crop_management;
    std::string conservation_practice;
    std::string sand_map;
    std::string silt_map;
    int ov_con_trans = 0;
    std::string ov_point_source;
    int ov_point_source_given = 0;
    std::string ov_con_map;
    int ov_con_map_given = 0;
    double ov_decay_coef = 0.0;
    double ov_disp_coef = 0.0;
    double ov_mass_load = 0.0;
    double ov_uptake_rate = 0.0;
    int chan_con_trans = 0;
    std::string chan_con_input;
    double chan_decay_coef = 0.0;
    double chan_disp_coef = 0.0;
    double init_chan_conc = 0.0;
    std::string out_con_location;
    int out_con_location_given = 0;
    int nutrients = 0;
    // The nutrient record, created by the NUTRIENTS card; released with the options.
    std::unique_ptr<nutrient_model> nutrient_data;
};

}  // namespace zorva
