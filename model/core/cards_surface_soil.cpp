// Project cards of the grid maps and tables, overland flow, interception,
// infiltration and soil water, evapotranspiration, Sacramento accounting and
// groundwater. One section of the card catalogue of the project-file reader.
#include <cctype>
#include <climits>
#include <string>
#include <string_view>

#include "common/number_read.h"
#include "common/print_format.h"
#include "model/core/card_table.h"
#include "model/core/line_reader.h"
#include "model/core/method_codes.h"

namespace zorva {

namespace {

using po = project_options;

// Works on its own copy, so the caller's word changes only if the result is assigned back. The
// cast to unsigned char is needed because std::tolower is undefined for negative values other than
// EOF, which plain char can give for letters outside ASCII.
std::string lower(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// True when the word starts with the four letters `head` (word already lower case).
bool starts_with4(const std::string& word, std::string_view head) {
    // "geometric" matches "geom", while "geo" is too short. Because exactly four letters are
    // compared, a head of another length could never match.
    return word.size() >= 4 && std::string_view(word).substr(0, 4) == head;
}

// OVERTYPE: an integer as given, or a scheme word; any other word changes nothing.
card_result overtype_card(card_context& c) {
    std::string word;
    // A failed read ends the reading before overtype is touched.
    if (!card_name(c, word)) return card_result::stop_reading;
    long number = 0;
    std::size_t used = 0;
    // A long may be wider than an int, so the range is checked before the cast. Where long has 64
    // bits, 3000000000 fails the test, goes on to the word comparison, matches nothing there and
    // leaves overtype as it was.
    if (rt::read_integer(word, number, used) && number >= INT_MIN && number <= INT_MAX) {
        // The number is kept without being compared with the overland_code values.
        c.opt.overtype = static_cast<int>(number);
        return card_result::go_on;
    }
    // Only now is the case dropped, so ADE-PC and ade-pc are the same scheme. The words are
    // compared whole, so "ade" does not catch "ade-pc" although it is tested first.
    word = lower(word);
    if (word == "explicit") c.opt.overtype = overland_code::explicit_router;
    else if (word == "ade") c.opt.overtype = overland_code::ade;
    else if (word == "ade-pc") c.opt.overtype = overland_code::ade_pc;
    // An unknown word arrives here too: the earlier overtype stays and reading continues.
    return card_result::go_on;
}

// Reads nothing from the line and raises both flags without giving a file name. The names come
// from the STORAGE_CAPACITY and INTERCEPTION_COEFF cards, whose rows use the same two flags.
card_result interception_card(card_context& c) {
    c.opt.interception_coeff_given = 1;
    c.opt.storage_capacity_given = 1;
    return card_result::go_on;
}

// RETEN_DEPTH: alone it only sets its flag; with a number it acts as
// RETENTION after a usage warning; with any other word it names the map.
card_result reten_depth_card(card_context& c) {
    std::string word;
    if (!card_name(c, word)) return card_result::stop_reading;
    double value = 0.0;
    std::size_t used = 0;
    // The test for an empty word comes first, so a card without a value is never tried as a number
    // and takes the map path below.
    if (!word.empty() && rt::read_decimal(word, value, used)) {
        rt::print("Warning: Incorrect use of RETEN_DEPTH card\n  Usage: RETEN_DEPTH <filename>-or-\n"
                  "RETENTION <value>  -or-\nRETEN_DEPTH \n");
        // These are the two fields of the RETENTION row. RETEN_DEPTH 0.25 therefore gives
        // retention 0.25 and leaves reten_depth and its flag untouched.
        c.opt.retention = value;
        c.opt.retention_given = 1;
        return card_result::go_on;
    }
    // An empty word comes here as well: the name is then empty while the flag is raised, so the
    // flag alone does not prove that a map was named.
    c.opt.reten_depth = word;
    c.opt.reten_depth_given = 1;
    return card_result::go_on;
}

// True when a further word stands on the rest of the card line.
bool word_follows(const card_context& c) {
    // Blanks, tabs, commas and newlines count as separators, so a rest of " ,\n" holds no word.
    // The line is only looked at, not consumed, and card_name can still read the word afterwards.
    return c.line.find_first_not_of(" \t,\n") != std::string::npos;
}

// MOISTURE: the name only when a word follows; the flag always.
card_result moisture_card(card_context& c) {
    // The order of the && matters: without a word card_name is not called and the moisture name
    // keeps its earlier value. When a word is there but cannot be read, the function leaves before
    // the flag is raised.
    if (word_follows(c) && !card_name(c, c.opt.moisture)) return card_result::stop_reading;
    c.opt.moisture_given = 1;
    return card_result::go_on;
}

// Only the first four letters count, in either case: "Geometric" selects the geometric mean and
// "ARITH" the arithmetic one.
card_result richards_k_card(card_context& c) {
    std::string word;
    if (!card_name(c, word)) return card_result::stop_reading;
    word = lower(word);
    if (starts_with4(word, "geom")) c.opt.richards_k_option = richards_code::geometric_mean;
    else if (starts_with4(word, "arit")) c.opt.richards_k_option = richards_code::arithmetic_mean;
    // Any other word also ends here, with the option unchanged and no message.
    return card_result::go_on;
}

// Works like richards_k_card: "Havercamp" is matched by "have" and "Brooks" by "broo". Any other
// word leaves the option as it was.
card_result richards_c_card(card_context& c) {
    std::string word;
    if (!card_name(c, word)) return card_result::stop_reading;
    word = lower(word);
    if (starts_with4(word, "have")) c.opt.richards_c_option = richards_code::havercamp;
    else if (starts_with4(word, "broo")) c.opt.richards_c_option = richards_code::brooks_corey;
    return card_result::go_on;
}

// Differs from the K and C options in its last branch: a word that matches neither head sets the
// option to 0 instead of keeping it. A later card can thus undo the choice of an earlier one.
card_result richards_upper_card(card_context& c) {
    std::string word;
    if (!card_name(c, word)) return card_result::stop_reading;
    word = lower(word);
    // "Green-Ampt" becomes "green-ampt" and selects upper_saturated; "average" selects
    // upper_average.
    if (starts_with4(word, "gree")) c.opt.richards_upper_option = richards_code::upper_saturated;
    else if (starts_with4(word, "aver")) c.opt.richards_upper_option = richards_code::upper_average;
    else c.opt.richards_upper_option = 0;
    return card_result::go_on;
}

// Several words are aliases and must keep the same fields: ov_init_depth with read_ov_hostart,
// dike_map with embankment, sacramento with sacramento_pars, and the two spellings of the flux
// boundary table. The flag of that table lives in run_params, although its name is in
// project_options. The infiltration methods share one field, so GREEN_AMPT followed by
// INF_RICHARDS leaves richards; no_cont_inf_redist stands among them but is a separate switch.
constexpr card_def cards[] = {
    // base maps and tables
    {"watershed_mask", name_card<&po::watershed_mask>},
    {"elevation", name_card<&po::elevation>},
    {"mapping_table", name_given_card<&po::mapping_table, &po::mapping_table_given>},
    {"st_mapping_table", name_given_card<&po::st_mapping_table, &po::st_mapping_table_given>},
    {"materials", name_card<&po::materials>},
    {"soil_type_map", name_card<&po::soil_type_map>},
    {"soil_layer_input_file", name_card<&po::soil_layer_input_file>},
    {"initial_depth", name_given_card<&po::initial_depth, &po::initial_depth_given>},
    {"ov_init_depth", name_given_card<&po::ov_init_depth, &po::ov_init_depth_given>},
    {"read_ov_hostart", name_given_card<&po::ov_init_depth, &po::ov_init_depth_given>},
    {"init_elev_head", real_given_card<&po::init_elev_head, &po::init_elev_head_given>},
    // overland flow, interception and retention
    {"overtype", overtype_card},
    {"roughness", name_given_card<&po::roughness, &po::roughness_given>},
    {"manning_n", real_given_card<&po::manning_n, &po::manning_n_given>},
    {"interception", interception_card},
    {"storage_capacity", name_given_card<&po::storage_capacity, &po::storage_capacity_given>},
    {"interception_coeff", name_given_card<&po::interception_coeff, &po::interception_coeff_given>},
    {"retention", real_given_card<&po::retention, &po::retention_given>},
    {"reten_depth", reten_depth_card},
    {"area_reduction", name_given_card<&po::area_reduction, &po::area_reduction_given>},
    {"unif_area_reduction", real_given_card<&po::unif_area_reduction, &po::unif_area_reduction_given>},
    {"dike_map", name_given_card<&po::dike_map, &po::dike_map_given>},
    {"embankment", name_given_card<&po::dike_map, &po::dike_map_given>},
    {"lowspot_file", name_given_card<&po::lowspot_file, &po::lowspot_file_given>},
    {"overland_lake_map", name_given_card<&po::overland_lake_map, &po::overland_lake_map_given>},
    {"overland_lake_file", name_card<&po::overland_lake_file>},
    {"ov_boundary", switch_card<&po::ov_boundary>},
    {"ov_pump", name_given_card<&po::ov_pump, &po::ov_pump_given>},
    {"lake_pump", name_given_card<&po::lake_pump, &po::lake_pump_given>},
    // infiltration methods (the last one wins)
    {"green_ampt", set_card<&run_params::infiltration_method, infiltration_code::green_ampt>},
    {"inf_redist", set_card<&run_params::infiltration_method, infiltration_code::redistribution>},
    {"no_cont_inf_redist", switch_card<&po::no_cont_inf_redist>},
    {"inf_layered_soil", set_card<&run_params::infiltration_method, infiltration_code::layered_soil>},
    {"inf_richards", set_card<&run_params::infiltration_method, infiltration_code::richards>},
    // soil parameter maps and depths
    {"conductivity", name_given_card<&po::conductivity, &po::conductivity_given>},
    {"capillary", name_given_card<&po::capillary, &po::capillary_given>},
    {"porosity", name_given_card<&po::porosity, &po::porosity_given>},
    {"pore_index", name_given_card<&po::pore_index, &po::pore_index_given>},
    {"residual_sat", name_given_card<&po::residual_sat, &po::residual_sat_given>},
    {"moisture", moisture_card},
    {"soil_moist_depth", real_card<&po::soil_moist_depth>},
    {"top_layer_depth", real_card<&po::top_layer_depth>},
    // Richards equation options
    {"richards_weight", real_card<&po::richards_weight>},
    {"richards_dtheta_max", real_card<&po::richards_dtheta_max>},
    {"richards_iter_max", int_card<&po::richards_iter_max>},
    {"richards_k_option", richards_k_card},
    {"richards_c_option", richards_c_card},
    {"richards_upper_option", richards_upper_card},
    // evapotranspiration
    {"et_calc_penman", switch_card<&po::et_calc_penman>},
    {"et_calc_deardorff", switch_card<&po::et_calc_deardorff>},
    {"albedo", name_given_card<&po::albedo, &po::albedo_given>},
    {"vheight", name_given_card<&po::vheight, &po::vheight_given>},
    {"tcoeff", name_given_card<&po::tcoeff, &po::tcoeff_given>},
    {"canopy", name_given_card<&po::canopy, &po::canopy_given>},
    {"wilting_point", name_given_card<&po::wilting_point, &po::wilting_point_given>},
    {"seasonal_rs", switch_card<&po::seasonal_rs>},
    // Sacramento accounting
    {"sacramento", name_given_card<&po::sacramento, &po::sacramento_given>},
    {"sacramento_pars", name_given_card<&po::sacramento, &po::sacramento_given>},
    {"topo_index", switch_card<&po::topo_index>},
    // groundwater
    {"water_table", name_given_card<&po::water_table, &po::water_table_given>},
    {"gw_simulation", switch_card<&po::gw_simulation>},
    {"gw_assign_theta", switch_card<&po::gw_assign_theta>},
    {"gw_lsor_dir", int_card<&po::gw_lsor_dir>},
    {"gw_timestep", real_card<&po::gw_timestep>},
    {"gw_lsor_con", real_card<&po::gw_lsor_con>},
    {"single_unsat_sat", real_card<&po::single_unsat_sat>},
    {"gw_leakage_rate", real_card<&po::gw_leakage_rate>},
    {"gw_relax_coeff", real_card<&po::gw_relax_coeff>},
    {"gw_fluxboundtable", name_given_card<&po::gw_fluxboundtable, &run_params::gw_fluxboundtable_given>},
    {"gw_flux_boundtable", name_given_card<&po::gw_fluxboundtable, &run_params::gw_fluxboundtable_given>},
    {"gw_boundfile", name_card<&po::gw_boundfile>},
    {"gw_output", name_given_card<&po::gw_output, &po::gw_output_given>},
    {"gw_porosity_map", name_given_card<&po::gw_porosity_map, &po::gw_porosity_map_given>},
    {"gw_unif_porosity", real_given_card<&po::gw_unif_porosity, &po::gw_unif_porosity_given>},
    {"gw_hycond_map", name_given_card<&po::gw_hycond_map, &po::gw_hycond_map_given>},
    {"gw_unif_hycond", real_given_card<&po::gw_unif_hycond, &po::gw_unif_hycond_given>},
    {"gw_well_level", name_given_card<&po::gw_well_level, &po::gw_well_level_given>},
    {"out_well_location", name_card<&po::out_well_location>},
    {"aquifer_bottom", name_card<&po::aquifer_bottom>},
    {"aquifer_delta_z", real_card<&po::aquifer_delta_z>},
    {"use_wells", switch_card<&po::use_wells>},
};

}  // namespace

// Hands out a view of the static table, not a copy; it stays valid for the whole run and its
// length follows the rows.
std::span<const card_def> surface_soil_cards() { return cards; }

}  // namespace zorva
