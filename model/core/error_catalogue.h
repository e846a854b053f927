// The numbered message catalogue of the model's errors and warnings: one entry
// per code 1..130 with its printf format and the record fields it prints.
// Used by report_error and by tests that render a code's message.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/core/error_record.h"

namespace zorva {

// Which record field fills a conversion of the format.
enum class msg_arg : unsigned char { none, text1, text2, int1, int2 };

enum class msg_kind : unsigned char { error, warning, silent };

struct catalogue_entry {
    std::int32_t code;
    msg_kind kind;                // warning: the run goes on after the message
    const char* format;           // nullptr: the code has no message
    std::array<msg_arg, 3> args;  // fields in the order the format uses them
};

// The codes the model raises, named once here.
namespace error_code {
inline constexpr std::int32_t project_not_found = 3;
inline constexpr std::int32_t cannot_open = 4;
inline constexpr std::int32_t qarn_not_built = 5;
inline constexpr std::int32_t roughness_twice = 6;
inline constexpr std::int32_t two_et_methods = 7;
inline constexpr std::int32_t two_hmet_forms = 8;
inline constexpr std::int32_t no_et_method = 9;
inline constexpr std::int32_t no_precipitation = 11;
inline constexpr std::int32_t long_term_needs_redist = 20;
inline constexpr std::int32_t no_albedo = 21;
inline constexpr std::int32_t no_vheight = 22;
inline constexpr std::int32_t no_tcoeff = 23;
inline constexpr std::int32_t no_canopy = 24;
inline constexpr std::int32_t no_wilting_point = 25;
inline constexpr std::int32_t layered_and_green_ampt = 26;
inline constexpr std::int32_t layered_and_redist = 27;
inline constexpr std::int32_t richards_and_green_ampt = 29;
inline constexpr std::int32_t richards_and_redist = 30;
inline constexpr std::int32_t layered_and_richards = 31;
inline constexpr std::int32_t no_aquifer_delta_z = 32;
inline constexpr std::int32_t green_ampt_and_redist = 33;
inline constexpr std::int32_t implicit_channel = 35;
inline constexpr std::int32_t explicit_and_mesh = 37;
inline constexpr std::int32_t gw_porosity_twice = 38;
inline constexpr std::int32_t gw_porosity_from_soil = 39;  // warning
inline constexpr std::int32_t gw_hycond_twice = 40;
inline constexpr std::int32_t gw_hycond_from_soil = 41;  // warning
inline constexpr std::int32_t gw_and_sacramento = 42;
inline constexpr std::int32_t pvk_without_model = 43;
inline constexpr std::int32_t pvk_event_num_missing = 44;
inline constexpr std::int32_t pvk_groundwater = 45;
inline constexpr std::int32_t tulp_without_pvk = 46;
inline constexpr std::int32_t theta_location_output = 48;
inline constexpr std::int32_t con_location_output = 49;
inline constexpr std::int32_t dep_location_output = 50;
inline constexpr std::int32_t hyd_location_output = 51;
inline constexpr std::int32_t zero_time_step = 52;
inline constexpr std::int32_t hyd_freq_missing = 55;  // warning
inline constexpr std::int32_t no_outlet_slope = 56;
inline constexpr std::int32_t no_lat_long = 57;
inline constexpr std::int32_t no_gmt = 58;
inline constexpr std::int32_t aq_env_not_opened = 76;
inline constexpr std::int32_t aq_env_bad_header = 77;
inline constexpr std::int32_t aq_env_id_above_count = 78;
inline constexpr std::int32_t nutrients_first = 79;
inline constexpr std::int32_t nutrient_map_not_opened = 80;
inline constexpr std::int32_t aq_env_map_not_opened = 81;
inline constexpr std::int32_t no_overland_boundary_table = 84;
inline constexpr std::int32_t too_many_superjunctions = 99;
inline constexpr std::int32_t too_many_superlink_nodes = 100;
inline constexpr std::int32_t too_many_superlinks = 101;
inline constexpr std::int32_t bad_calib_comp_data = 103;
inline constexpr std::int32_t bad_calib_obj_func = 104;
inline constexpr std::int32_t nutrient_grid_table_missing = 119;
inline constexpr std::int32_t nutrient_stream_table_missing = 120;
inline constexpr std::int32_t ntr_sum_not_opened = 130;
}  // namespace error_code

// Codes of the mapping-table, index-map and stream-map readers.
namespace error_code {
inline constexpr std::int32_t map_table_not_opened = 64;
inline constexpr std::int32_t index_map_not_opened = 65;
inline constexpr std::int32_t map_table_no_entries = 66;
inline constexpr std::int32_t wetland_id_count = 67;
inline constexpr std::int32_t too_many_wetland_ids = 68;
inline constexpr std::int32_t contaminant_tables = 69;
inline constexpr std::int32_t index_map_short = 70;
inline constexpr std::int32_t index_id_above_table = 71;
inline constexpr std::int32_t index_map_rows_cols = 72;
inline constexpr std::int32_t index_map_rows = 73;
inline constexpr std::int32_t index_map_cols = 74;
inline constexpr std::int32_t sediment_class_count = 91;
inline constexpr std::int32_t stream_map_not_opened = 115;
inline constexpr std::int32_t stream_map_header = 116;
inline constexpr std::int32_t stream_map_size = 117;
inline constexpr std::int32_t stream_map_value = 118;
}  // namespace error_code

inline constexpr std::int32_t first_catalogue_code = 1;
inline constexpr std::int32_t last_catalogue_code = 130;

// The entry of `code`, or nullptr when the code is outside 1..130.
const catalogue_entry* find_catalogue_entry(std::int32_t code);

// The catalogue message of `code` filled with the record's arguments; empty
// for codes without a message. Arguments are never used as formats.
std::string render_error_message(std::int32_t code, const error_record& rec);

}  // namespace zorva
