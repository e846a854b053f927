// Project cards of the transport processes: soil erosion and sediment,
// overland and channel contaminants, and the nutrient sub-model, whose species
// card families are generated from the table of species words. One section of
// the card catalogue of the project-file reader.
#include <array>
#include <cctype>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/number_read.h"
#include "common/print_format.h"
#include "model/core/card_table.h"
#include "model/core/nutrient_model.h"

namespace zorva {

namespace {

using po = transport_options;

// Species words in species order (index 0-9), as they end the family cards.
constexpr std::array<const char*, nutrient_species_count> species_words = {
    "no2", "no3", "nh4", "on", "op", "dp", "po4", "alg", "cbod", "do"};

// The overland family's three further quantities, index 10-12.
constexpr std::array<const char*, 3> overland_extra_words = {"ov_doc_init", "ov_doc_foc", "ov_dispersion"};

enum class family { ov_init, st_init, out_ov, out_st, out_hyd };

struct family_def {
    family id;
    const char* prefix;  // card word before the species word
    const char* name;    // named by the message when NUTRIENTS has not come first
};

constexpr family_def families[] = {
    {family::ov_init, "ov_init_", "OV_INIT_XXX"},   {family::st_init, "st_init_", "ST_INIT_XXX"},
    {family::out_ov, "out_ov_", "OUT_OV_XXX"},      {family::out_st, "out_st_", "OUT_ST_XXX"},
    {family::out_hyd, "out_hyd_", "OUT_HYD_XXX"},
};

constexpr const char* family_name(family f) {
    for (const family_def& def : families)
        if (def.id == f) return def.name;
    return "";
}

card_result nutrients_card(card_context& c) {
    c.opt.transport.nutrients = 1;
    c.opt.transport.nutrient_data = std::make_unique<nutrient_model>();
    return card_result::go_on;
}

// A name into a field of the nutrient record, which must exist.
template <std::string nutrient_model::*Field>
card_result nutrient_name_card(card_context& c, const char* family_text) {
    if (!require_nutrient_record(c, family_text)) return card_result::stop_reading;
    if (!card_name(c, (*c.opt.transport.nutrient_data).*Field)) return card_result::stop_reading;
    return card_result::go_on;
}

card_result aq_env_card(card_context& c) { return nutrient_name_card<&nutrient_model::aq_env_file>(c, "AQ_ENV"); }
card_result ntr_sum_card(card_context& c) { return nutrient_name_card<&nutrient_model::ntr_sum_file>(c, "NTR_SUM"); }

// A uniform value read from the start of a longer word ("1994no3.asc" gives
// 1994): the rest of the word is ignored, which the user is told, since such a
// word is more likely a map name.
void warn_ignored_characters(const card_context& c, const std::string& word, std::size_t used) {
    std::string card(c.word);
    for (char& ch : card) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    rt::print("Warning: card %s on line %d of project file %s: \"%s\" begins with a number and is read as the "
              "uniform value %s; the characters \"%s\" after it are ignored (a map name must not begin with a "
              "number).\n",
              card.c_str(), c.line_number, c.file_name.c_str(), word.c_str(), word.substr(0, used).c_str(),
              word.substr(used).c_str());
}

// Initial-value rule: nothing after the card word -> mapping table; a word
// beginning with a number -> that uniform value; any other word (even the
// empty word of a line ending in blanks) -> the name of a map.
bool read_initial_value(card_context& c, int& mode, double& value, std::string& file) {
    if (c.line.empty()) {
        mode = nutrient_init_mapping_table;
        return true;
    }
    std::string word;
    if (!card_name(c, word)) return false;
    double number = 0.0;
    std::size_t used = 0;
    if (rt::read_decimal(word, number, used)) {
        if (used < word.size()) warn_ignored_characters(c, word, used);
        mode = nutrient_init_uniform;
        value = number;
    } else {
        mode = nutrient_init_map;
        file = std::move(word);
    }
    return true;
}

// Output card: the switch and the file name of species K.
bool read_output(card_context& c, int& on, std::string& file) {
    on = 1;
    return card_name(c, file);
}

// One card of a species family, quantity K.
template <family F, int K>
card_result species_card(card_context& c) {
    if (!require_nutrient_record(c, family_name(F))) return card_result::stop_reading;
    nutrient_model& n = *c.opt.transport.nutrient_data;
    bool ok = true;
    if constexpr (F == family::ov_init)
        ok = read_initial_value(c, n.ov_init_mode[K], n.ov_init_value[K], n.ov_init_file[K]);
    else if constexpr (F == family::st_init)
        ok = read_initial_value(c, n.st_init_mode[K], n.st_init_value[K], n.st_init_file[K]);
    else if constexpr (F == family::out_ov)
        ok = read_output(c, n.out_ov_on[K], n.out_ov_file[K]);
    else if constexpr (F == family::out_st)
        ok = read_output(c, n.out_st_on[K], n.out_st_file[K]);
    else
        ok = read_output(c, n.out_hyd_on[K], n.out_hyd_file[K]);
    return ok ? card_result::go_on : card_result::stop_reading;
}

template <family F, std::size_t... K>
constexpr std::array<card_action, sizeof...(K)> family_actions(std::index_sequence<K...>) {
    return {species_card<F, static_cast<int>(K)>...};
}

template <family F>
constexpr auto species_actions = family_actions<F>(std::make_index_sequence<nutrient_species_count>{});

constexpr card_action species_action(family f, int species) {
    const auto k = static_cast<std::size_t>(species);
    switch (f) {
        case family::ov_init: return species_actions<family::ov_init>[k];
        case family::st_init: return species_actions<family::st_init>[k];
        case family::out_ov: return species_actions<family::out_ov>[k];
        case family::out_st: return species_actions<family::out_st>[k];
        case family::out_hyd: break;
    }
    return species_actions<family::out_hyd>[k];
}

constexpr card_action overland_extra_actions[] = {
    species_card<family::ov_init, 10>, species_card<family::ov_init, 11>, species_card<family::ov_init, 12>};

card_result ignored_card(card_context&) { return card_result::go_on; }

constexpr card_def fixed_cards[] = {
    // sediment
    {"soil_erosion", int_given_card<&po::soil_erosion, &po::soil_erosion_given>},
    {"in_sed_loc", name_given_card<&po::in_sed_loc, &po::in_sed_loc_given>},
    {"vol_sed_susp", name_given_card<&po::vol_sed_susp, &po::vol_sed_susp_given>},
    {"max_sed_flux", name_given_card<&po::max_sed_flux, &po::max_sed_flux_given>},
    {"net_sed_volume", name_given_card<&po::net_sed_volume, &po::net_sed_volume_given>},
    {"outlet_sed_flux", name_card<&po::outlet_sed_flux>},
    {"out_sed_loc", name_card<&po::out_sed_loc>},
    {"sand_size", real_card<&po::sand_size>},
    {"silt_size", real_card<&po::silt_size>},
    {"clay_size", real_card<&po::clay_size>},
    {"water_temp", real_card<&po::water_temp>},
    {"sed_porosity", real_card<&po::sed_porosity>},
    {"soil_erodability", name_card<&po::soil_erodability>},
    {"crop_management", name_card<&po::crop_management>},
    {"conservation_practice", name_card<&po::conservation_practice>},
    {"sand_map", name_card<&po::sand_map>},
    {"silt_map", name_card<&po::silt_map>},
    // overland contaminants
    {"ov_con_trans", switch_card<&po::ov_con_trans>},
    {"ov_point_source", name_given_card<&po::ov_point_source, &po::ov_point_source_given>},
    {"ov_con_map", name_given_card<&po::ov_con_map, &po::ov_con_map_given>},
    {"ov_decay_coef", real_card<&po::ov_decay_coef>},
    {"ov_disp_coef", real_card<&po::ov_disp_coef>},
    {"ov_mass_load", real_card<&po::ov_mass_load>},
    {"ov_uptake_rate", real_card<&po::ov_uptake_rate>},
    // channel contaminants
    {"chan_con_trans", switch_card<&po::chan_con_trans>},
    {"chan_con_input", name_card<&po::chan_con_input>},
    {"chan_decay_coef", real_card<&po::chan_decay_coef>},
    {"chan_disp_coef", real_card<&po::chan_disp_coef>},
    {"init_chan_conc", real_card<&po::init_chan_conc>},
    {"out_con_location", name_given_card<&po::out_con_location, &po::out_con_location_given>},
    // nutrients (the species families are added below)
    {"nutrients", nutrients_card},
    {"aq_env", aq_env_card},
    {"ntr_sum", ntr_sum_card},
    // recognised and ignored
    {"out_el_no2", ignored_card},
    {"out_el_no3", ignored_card},
    {"out_el_nh4", ignored_card},
    {"out_el_on", ignored_card},
    {"out_el_op", ignored_card},
    {"out_el_po4", ignored_card},
    {"out_el_cbod", ignored_card},
    {"sourcefile", ignored_card},
};

// The section's table: the fixed cards, then every species family card.
struct transport_table {
    std::vector<std::string> words;  // storage of the generated card words
    std::vector<card_def> cards;

    transport_table() {
        for (const family_def& def : families)
            for (const char* species : species_words) words.push_back(std::string(def.prefix) + species);
        cards.assign(std::begin(fixed_cards), std::end(fixed_cards));
        std::size_t w = 0;
        for (const family_def& def : families)
            for (int k = 0; k < nutrient_species_count; ++k)
                cards.push_back({words[w++].c_str(), species_action(def.id, k)});
        for (std::size_t i = 0; i < overland_extra_words.size(); ++i)
            cards.push_back({overland_extra_words[i], overland_extra_actions[i]});
    }
};

}  // namespace

std::span<const card_def> transport_cards() {
    static const transport_table table;
    return table.cards;
}

}  // namespace zorva
